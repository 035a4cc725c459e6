# Installing and packaging: where `cmake --install` puts the viewer, its
# manual page, its documents and a demo data folder, and how `cpack -G DEB`
# turns that into the Debian package "ornivad". CMakeLists.txt owns the
# targets themselves; scripts/check-package builds and tries the package.
include(GNUInstallDirs)

install(TARGETS ornivad RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The bash completion, where bash-completion loads it on demand.
install(FILES ${CMAKE_SOURCE_DIR}/completions/ornivad
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)

# The manual page goes in compressed, as Debian keeps them. gzip -n leaves
# the name and time out, so the same page gives the same bytes.
find_program(ORNIVAD_GZIP gzip REQUIRED)
set(ornivad_man_dir ${CMAKE_BINARY_DIR}/man)
set(ornivad_man_gz ${ornivad_man_dir}/ornivad.1.gz)
add_custom_command(
  OUTPUT ${ornivad_man_gz}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ornivad_man_dir}
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/man/ornivad.1 ${ornivad_man_dir}/ornivad.1
  COMMAND ${ORNIVAD_GZIP} -9 -n -f ${ornivad_man_dir}/ornivad.1
  DEPENDS ${CMAKE_SOURCE_DIR}/man/ornivad.1
  COMMENT "Compressing the manual page"
  VERBATIM)
add_custom_target(ornivad_manual ALL DEPENDS ${ornivad_man_gz})
install(FILES ${ornivad_man_gz} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/docs/file-formats.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR} OPTIONAL)
# The README shows the screenshots by their paths in the checkout; the same
# paths beside the installed README keep its pictures working.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/docs/screenshots/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs/screenshots
        FILES_MATCHING PATTERN "*.svg")

# A demo data folder, written by our own writer at build time, so that
# `cd /usr/share/ornivad/demo && ornivad` shows something after installing.
# The viewer opens its files for reading only, so a read-only place is fine.
if(TARGET make-demo-data)
  set(ornivad_demo_dir ${CMAKE_BINARY_DIR}/package-demo)
  set(ornivad_demo_stamp ${CMAKE_BINARY_DIR}/package-demo.stamp)
  add_custom_command(
    OUTPUT ${ornivad_demo_stamp}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${ornivad_demo_dir}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ornivad_demo_dir}
    COMMAND $<TARGET_FILE:make-demo-data> ${ornivad_demo_dir}
    COMMAND ${CMAKE_COMMAND} -E touch ${ornivad_demo_stamp}
    DEPENDS make-demo-data
    COMMENT "Writing the demo data folder for the package"
    VERBATIM)
  add_custom_target(ornivad_package_demo ALL DEPENDS ${ornivad_demo_stamp})
  install(DIRECTORY ${ornivad_demo_dir}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/ornivad/demo)
endif()

# The maintainer is the project itself, not whoever happens to build; the
# address is in the reserved .invalid domain, as the project has no mail.
set(ornivad_maintainer "Ornivad maintainers <maintainers@ornivad.invalid>")

# The copyright file in Debian's machine-readable format, made from LICENSE
# so the two cannot differ: the licence's permission text (what follows the
# copyright line) goes in indented by one space, an empty line as " .".
file(READ ${CMAKE_SOURCE_DIR}/LICENSE ornivad_license)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/LICENSE)
string(REGEX REPLACE "^.*Copyright \\(c\\)[^\n]*\n\n" "" ornivad_license "${ornivad_license}")
string(REGEX REPLACE "\n+$" "" ornivad_license "${ornivad_license}")
string(REPLACE "\n\n" "\n.\n" ornivad_license "${ornivad_license}")
string(REPLACE "\n" "\n " ORNIVAD_LICENSE_TEXT " ${ornivad_license}")
set(ORNIVAD_MAINTAINER "${ornivad_maintainer}")
configure_file(${CMAKE_SOURCE_DIR}/cmake/copyright.in ${CMAKE_BINARY_DIR}/copyright @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ornivad)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Ornivad maintainers")
set(CPACK_PACKAGE_CONTACT "${ornivad_maintainer}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "menu-driven text-mode viewer for host, deck and decker record files")
set(CPACK_PACKAGE_DESCRIPTION
    "Ornivad shows the statistics of a role-playing game's computer-network\n\
rules, one record at a time, on an 80x25 text screen in a UTF-8 terminal,\n\
driven by the keyboard and the mouse. It reads three files of fixed-size\n\
binary records (hosts, decks, deckers) from the folder zvk below the\n\
current directory and writes nothing. A demo data folder is included in\n\
/usr/share/ornivad/demo.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
set(CPACK_STRIP_FILES TRUE)

set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ornivad_maintainer}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
# The dependencies come from the libraries the binary links (the terminfo
# library among them) where dpkg-shlibdeps is there to find them.
find_program(ORNIVAD_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(ORNIVAD_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libgcc-s1, libstdc++6, libtinfo6")
endif()

include(CPack)

# The manual page and the package are checked with the other tests, so the
# test command (and CI) builds the package and looks into it. Both skip
# (status 77) where groff, mandoc, cpack or tmux are missing.
if(ORNIVAD_TESTS)
  add_test(NAME manual_renders_without_warnings COMMAND ${CMAKE_SOURCE_DIR}/scripts/check-manual)
  set_tests_properties(manual_renders_without_warnings PROPERTIES SKIP_RETURN_CODE 77 LABELS docs)
  add_test(NAME package_installs_and_starts
           COMMAND ${CMAKE_SOURCE_DIR}/scripts/check-package --no-build ${CMAKE_BINARY_DIR})
  set_tests_properties(package_installs_and_starts PROPERTIES SKIP_RETURN_CODE 77 LABELS package TIMEOUT 300)
endif()

# The hex examples of docs/file-formats.md come from our own writer through
# this program; scripts/update-file-format-examples splices them in.
if(TARGET zvk_writer)
  add_executable(dump-record-examples tools/dump_examples.cpp)
  target_link_libraries(dump-record-examples PRIVATE zvk_writer)
  set_target_properties(dump-record-examples PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
  if(ORNIVAD_TESTS)
    add_test(NAME file_format_examples_match_writer
             COMMAND ${CMAKE_SOURCE_DIR}/scripts/update-file-format-examples --check ${CMAKE_BINARY_DIR})
    set_tests_properties(file_format_examples_match_writer PROPERTIES LABELS docs)
  endif()
endif()

# The screenshot converter's own tests, and the check that the README's
# screenshots still show what the program shows (scripts/screenshots makes
# them again). Both need python3; the second needs tmux as well.
find_program(ORNIVAD_PYTHON3 python3)
find_program(ORNIVAD_TMUX tmux)
if(ORNIVAD_TESTS AND ORNIVAD_PYTHON3)
  add_test(NAME screenshot_converter COMMAND ${ORNIVAD_PYTHON3} ${CMAKE_SOURCE_DIR}/scripts/pane_to_svg_test.py)
  set_tests_properties(screenshot_converter PROPERTIES LABELS docs)
  if(ORNIVAD_TMUX AND TARGET make-demo-data)
    add_test(NAME screenshots_match_program
             COMMAND ${CMAKE_SOURCE_DIR}/scripts/screenshots --check --no-build ${CMAKE_BINARY_DIR})
    set_tests_properties(screenshots_match_program PROPERTIES LABELS docs TIMEOUT 120)
  endif()
endif()
