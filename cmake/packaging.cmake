# Installing and packaging: where `cmake --install` puts the viewer, its
# manual page, its documents and a demo data folder, and how `cpack -G DEB`
# turns that into the Debian package "ornivad". CMakeLists.txt owns the
# targets themselves; scripts/package makes the package's release build and
# the package, scripts/check-package tries it.
include(GNUInstallDirs)

# The package is made only from a build of its own: optimised, with the
# hardening flags Debian builds its packages with (dpkg-buildflags, every
# hardening feature on: fortified functions, stack protector, relro and
# bind-now), no tests and no sanitizers. Any other build refuses cpack.
option(ORNIVAD_PACKAGE "A release build for the Debian package (scripts/package)" OFF)
if(ORNIVAD_PACKAGE)
  if(NOT CMAKE_BUILD_TYPE STREQUAL "Release" OR ORNIVAD_SANITIZE OR ORNIVAD_TESTS)
    message(FATAL_ERROR "ORNIVAD_PACKAGE needs -DCMAKE_BUILD_TYPE=Release -DORNIVAD_TESTS=OFF and no sanitizers")
  endif()
  find_program(ORNIVAD_DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)
  foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all ${ORNIVAD_DPKG_BUILDFLAGS} --get ${kind}
      WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
      OUTPUT_VARIABLE ornivad_deb_${kind} OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  endforeach()
  # CMake has no CPPFLAGS of its own: the preprocessor's flags go with the
  # compiler's. The flags in force at the end of this folder's files apply
  # to every target, those defined above included.
  string(APPEND CMAKE_CXX_FLAGS " ${ornivad_deb_CPPFLAGS} ${ornivad_deb_CXXFLAGS}")
  string(APPEND CMAKE_EXE_LINKER_FLAGS " ${ornivad_deb_LDFLAGS}")
endif()

install(TARGETS ornivad RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(ORNIVAD_PACKAGE)
  # Stripped as Debian strips its binaries: the symbols and the sections
  # nothing reads at run time (the compilers' .comment, .note).
  find_program(ORNIVAD_STRIP NAMES ${CMAKE_STRIP} strip REQUIRED)
  install(CODE "execute_process(COMMAND ${ORNIVAD_STRIP} --remove-section=.comment --remove-section=.note
                  --strip-unneeded \$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/ornivad
                  COMMAND_ERROR_IS_FATAL ANY)")
endif()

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

# The README links the format document and shows the screenshots by their
# paths in the checkout; the same paths beside the installed README keep
# its links and pictures working.
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${CMAKE_SOURCE_DIR}/docs/file-formats.md DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/docs/screenshots/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs/screenshots
        FILES_MATCHING PATTERN "*.svg")

# The changelog in Debian's format (cmake/changelog), compressed as Debian
# keeps it. Its newest entry must be this version.
file(STRINGS ${CMAKE_SOURCE_DIR}/cmake/changelog ornivad_changelog_top LIMIT_COUNT 1)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/cmake/changelog)
if(NOT ornivad_changelog_top MATCHES "^ornivad \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "cmake/changelog's newest entry is not ornivad (${PROJECT_VERSION}): ${ornivad_changelog_top}")
endif()
set(ornivad_changelog_dir ${CMAKE_BINARY_DIR}/changelog)
set(ornivad_changelog_gz ${ornivad_changelog_dir}/changelog.gz)
add_custom_command(
  OUTPUT ${ornivad_changelog_gz}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ornivad_changelog_dir}
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/cmake/changelog ${ornivad_changelog_dir}/changelog
  COMMAND ${ORNIVAD_GZIP} -9 -n -f ${ornivad_changelog_dir}/changelog
  DEPENDS ${CMAKE_SOURCE_DIR}/cmake/changelog
  COMMENT "Compressing the changelog"
  VERBATIM)
add_custom_target(ornivad_changelog ALL DEPENDS ${ornivad_changelog_gz})
install(FILES ${ornivad_changelog_gz} DESTINATION ${CMAKE_INSTALL_DOCDIR})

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

if(ORNIVAD_PACKAGE)
  include(CPack)
else()
  # cpack reads this file: in any other build it says where the package
  # comes from instead of packaging a test or debugging build.
  file(WRITE ${CMAKE_BINARY_DIR}/CPackConfig.cmake
       "message(FATAL_ERROR \"the Debian package is made from a release build of its own: scripts/package\")\n")
endif()

# The manual page and the package are checked with the other tests, so the
# test command (and CI) builds the package and looks into it. Both skip
# (status 77) where groff, mandoc, cpack or tmux are missing.
if(ORNIVAD_TESTS)
  add_test(NAME manual_renders_without_warnings COMMAND ${CMAKE_SOURCE_DIR}/scripts/check-manual)
  set_tests_properties(manual_renders_without_warnings PROPERTIES SKIP_RETURN_CODE 77 LABELS docs)
  # The package's own release build lies inside this build, built with
  # four jobs beside the other tests. A sanitizer build would only make the
  # same release build again (it takes none of the sanitizer flags), so the
  # package is checked in the plain test build alone.
  if(NOT ORNIVAD_SANITIZE)
    add_test(NAME package_installs_and_starts
             COMMAND ${CMAKE_SOURCE_DIR}/scripts/check-package ${CMAKE_BINARY_DIR}/package-build)
    set_tests_properties(package_installs_and_starts PROPERTIES SKIP_RETURN_CODE 77 LABELS package TIMEOUT 600
                         ENVIRONMENT CMAKE_BUILD_PARALLEL_LEVEL=4)
  endif()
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
