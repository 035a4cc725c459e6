# The Windows build (ornivad.exe, made by scripts/build-windows in
# build-windows/) tested under Wine from this Linux build: its exports held
# against this build's byte for byte, and its screens in a pseudo-terminal
# through libvterm (tests/wine), and the mouse in a Wine console window
# under Xvfb (scripts/check-wineconsole). Every run of them starts with a
# fresh Wine prefix in this build folder (the fixture test wine_prefix).
# Off by default; scripts/test-windows turns it on and runs `ctest -L wine`.
option(ORNIVAD_WINE_TESTS "Test the Windows build under Wine (scripts/test-windows)" OFF)
set(ORNIVAD_WINDOWS_BINARY "${CMAKE_SOURCE_DIR}/build-windows/ornivad.exe"
    CACHE FILEPATH "The Windows program that the Wine tests run")

if(ORNIVAD_TESTS AND ORNIVAD_WINE_TESTS)
  find_program(ORNIVAD_WINE wine REQUIRED)
  set(wine_prefix ${CMAKE_BINARY_DIR}/wine-prefix)
  # No Mono, Gecko or menu builder: a console program needs neither of the
  # first two (Wine would offer to download them), and the last would write
  # start-menu entries below $HOME.
  set(wine_dll_overrides mscoree,mshtml,winemenubuilder.exe=)
  set(wine_environment WINEPREFIX=${wine_prefix} WINEDEBUG=-all WINEDLLOVERRIDES=${wine_dll_overrides})

  add_test(NAME wine_prefix COMMAND ${CMAKE_SOURCE_DIR}/scripts/wine-prefix ${wine_prefix})
  set_tests_properties(wine_prefix PROPERTIES FIXTURES_SETUP wine_prefix LABELS wine TIMEOUT 120
                       ENVIRONMENT "${wine_environment}")

  add_executable(wine_tests
    tests/wine/wine_cli_test.cpp
    tests/wine/wine_e2e_test.cpp
    tests/wine/wine_prefix_test.cpp
    tests/wine/wine_run.cpp
    tests/cli/program_run.cpp
    ${pty_harness_sources})
  target_include_directories(wine_tests PRIVATE tests ${CMAKE_SOURCE_DIR})
  target_link_libraries(wine_tests PRIVATE PkgConfig::VTERM util zvk_writer GTest::gtest_main)
  add_dependencies(wine_tests ornivad make-demo-data)
  # The tests set Wine's environment themselves (tests/wine/wine_run.cpp),
  # so that they run by hand as well.
  target_compile_definitions(wine_tests PRIVATE
    ORNIVAD_BINARY="$<TARGET_FILE:ornivad>" ORNIVAD_WINDOWS_BINARY="${ORNIVAD_WINDOWS_BINARY}"
    ORNIVAD_WINE="${ORNIVAD_WINE}" ORNIVAD_WINE_PREFIX="${wine_prefix}" ORNIVAD_WINE_DLL_OVERRIDES="${wine_dll_overrides}")
  gtest_discover_tests(wine_tests DISCOVERY_MODE PRE_TEST
    PROPERTIES LABELS wine TIMEOUT 180 FIXTURES_REQUIRED wine_prefix)

  # The mouse in a Wine console window under Xvfb; skipped (77, saying why)
  # without the program, Xvfb, xdotool or ImageMagick. Alone, as a Wine
  # server started for the pty tests (without an X display) opens no window.
  find_package(Python3 COMPONENTS Interpreter REQUIRED)
  add_test(NAME wineconsole_mouse
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/scripts/check-wineconsole
                   --exe ${ORNIVAD_WINDOWS_BINARY} --make-demo-data $<TARGET_FILE:make-demo-data>)
  set_tests_properties(wineconsole_mouse PROPERTIES FIXTURES_REQUIRED wine_prefix LABELS wine TIMEOUT 300
                       SKIP_RETURN_CODE 77 RUN_SERIAL TRUE ENVIRONMENT "${wine_environment}")
endif()
