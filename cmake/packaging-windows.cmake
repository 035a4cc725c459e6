# The Windows ZIP (CPack's ZIP generator, `cpack` in build-windows, which
# scripts/package-windows runs): one folder ornivad-VERSION-windows-x86_64
# holding ornivad.exe, README.md, LICENSE, README-windows.txt (how to start
# it from cmd.exe, PowerShell or Windows Terminal, with CRLF line ends) and
# the demo data as demo\zvk. The cross build makes no Linux programs, so
# the demo folder comes from the Linux build's make-demo-data:
# ORNIVAD_DEMO_DATA_DIR names the folder it wrote (the one holding zvk).
install(TARGETS ornivad RUNTIME DESTINATION .)

file(READ ${CMAKE_SOURCE_DIR}/cmake/README-windows.txt.in ornivad_readme_windows)
string(CONFIGURE "${ornivad_readme_windows}" ornivad_readme_windows @ONLY)
string(REPLACE "\n" "\r\n" ornivad_readme_windows "${ornivad_readme_windows}")
file(WRITE ${CMAKE_BINARY_DIR}/README-windows.txt "${ornivad_readme_windows}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/cmake/README-windows.txt.in)
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_BINARY_DIR}/README-windows.txt
        DESTINATION .)

set(ORNIVAD_DEMO_DATA_DIR "" CACHE PATH "The folder holding the demo zvk folder (the Linux build's make-demo-data)")
# Checked when the ZIP is made, not when the program is built.
install(CODE "
  if(NOT EXISTS \"${ORNIVAD_DEMO_DATA_DIR}/zvk/Hosts.zvk\")
    message(FATAL_ERROR \"no demo data in '${ORNIVAD_DEMO_DATA_DIR}': set ORNIVAD_DEMO_DATA_DIR to a folder that make-demo-data wrote (scripts/package-windows does)\")
  endif()")
if(ORNIVAD_DEMO_DATA_DIR)
  install(DIRECTORY ${ORNIVAD_DEMO_DATA_DIR}/zvk DESTINATION demo)
endif()

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME ornivad)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Ornivad maintainers")
set(CPACK_PACKAGE_FILE_NAME ornivad-${PROJECT_VERSION}-windows-x86_64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
set(CPACK_STRIP_FILES TRUE)
include(CPack)
