# GoogleTest for a cross build, from the sources Debian ships in /usr/src/googletest (package googletest),
# under the names find_package(GTest) gives a native build (its own CMake file defines them). The tests are registered one CTest entry per
# program (gtest discovery would have to run each program under the emulator at build time).
include_guard(GLOBAL)
set(ZARN_GTEST_SOURCE_DIR "/usr/src/googletest" CACHE PATH "GoogleTest sources for cross builds")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
add_subdirectory("${ZARN_GTEST_SOURCE_DIR}" "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL SYSTEM)

include(GoogleTest)
# One CTest entry per test program, run under the emulator; its arguments beyond the target are the
# native discovery's options and mean nothing here.
function(gtest_discover_tests target)
  add_test(NAME "${target}" COMMAND "${target}" --gtest_brief=1)
endfunction()
