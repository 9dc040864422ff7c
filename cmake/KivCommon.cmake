# Settings shared by both builds.
#   KIV_WIN  - the cross build for 32-bit Windows (run under Wine)
#   KIV_HOST - the native 32-bit Linux build with sanitizers (portable code only)

if(CMAKE_SYSTEM_NAME STREQUAL "Windows")
  set(KIV_WIN ON)
  set(KIV_HOST OFF)
else()
  set(KIV_WIN OFF)
  set(KIV_HOST ON)
endif()

set(KIV_BIN_DIR ${CMAKE_BINARY_DIR}/bin)
set(KIV_TEST_DIR ${CMAKE_BINARY_DIR}/tests)
# Tools for developers and tests (benchmarks, the remote's key-press tool):
# never in the program folder, which holds what a user installs.
set(KIV_TOOLS_DIR ${CMAKE_BINARY_DIR}/tools)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${KIV_BIN_DIR})
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${KIV_BIN_DIR})
set(CMAKE_ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib)

add_compile_options(-Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers)

# SSE2 is the baseline processor of both builds (Pentium 4, Athlon 64 or later):
# floating point runs on the SSE unit, not the x87 stack. Wider vector paths
# (SSSE3, AVX2) are compiled per function and chosen at run time from CPUID.
add_compile_options(-msse2 -mfpmath=sse)

if(KIV_WIN)
  add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0501 WINVER=0x0501 _WIN32_IE=0x0600)
  # The binaries must run on a Windows machine that has no mingw runtime.
  add_link_options(-static -static-libgcc -static-libstdc++)
  set(KIV_WINEPREFIX ${CMAKE_BINARY_DIR}/../wine CACHE PATH "Wine prefix the tests run in")
  get_filename_component(KIV_WINEPREFIX ${KIV_WINEPREFIX} ABSOLUTE)
else()
  # Off only for the benchmarks' own build folder (build/bench), whose times
  # would otherwise be the sanitizers'.
  option(KIV_SANITIZERS "Host build with the address and undefined-behaviour sanitizers" ON)
  add_compile_options(-m32 -fno-omit-frame-pointer)
  add_link_options(-m32)
  if(KIV_SANITIZERS)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
  endif()
endif()

# GoogleTest from the Debian sources, built for this target.
macro(kiv_setup_googletest)
  set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  if(KIV_WIN)
    set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
  endif()
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  foreach(t gtest gtest_main gmock gmock_main)
    if(TARGET ${t})
      target_compile_options(${t} PRIVATE -w)
    endif()
  endforeach()
endmacro()

# kiv_add_tool(NAME src...): an executable for developers or tests, built
# into KIV_TOOLS_DIR (a console program in the Windows build).
function(kiv_add_tool name)
  add_executable(${name} ${ARGN})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${KIV_TOOLS_DIR})
  if(KIV_WIN)
    target_link_options(${name} PRIVATE -mconsole)
  endif()
endfunction()

# kiv_add_test(NAME src... [LIBS lib...] [WRAPPER script])
# One test executable, one CTest entry; every test may use the temporary
# folder of tests/support (kiv_temp_folder.h). In the Windows build the test runs
# under Wine in the project's prefix with the program folder on the DLL path.
# With WRAPPER the entry runs "script <test program> <arguments>" instead; the
# script starts the program (under Wine when it is an .exe).
function(kiv_add_test name)
  cmake_parse_arguments(T "" "WRAPPER" "LIBS" ${ARGN})
  add_executable(${name} ${T_UNPARSED_ARGUMENTS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${KIV_TEST_DIR})
  target_link_libraries(${name} PRIVATE ${T_LIBS} kiv_temp_folder gmock gtest_main)
  if(KIV_WIN)
    target_link_options(${name} PRIVATE -mconsole)
  endif()
  if(T_WRAPPER)
    add_test(NAME ${name} COMMAND ${T_WRAPPER} $<TARGET_FILE:${name}> --gtest_color=no)
  else()
    add_test(NAME ${name} COMMAND ${name} --gtest_color=no)
  endif()
  if(KIV_WIN)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT
      "WINEPREFIX=${KIV_WINEPREFIX};WINEARCH=win32;WINEDEBUG=-all;WINEDLLOVERRIDES=mscoree,mshtml=;WINEPATH=Z:${KIV_BIN_DIR};KIV_BIN_DIR=${KIV_BIN_DIR};KIV_TOOLS_DIR=${KIV_TOOLS_DIR};ALSA_CONFIG_PATH=${CMAKE_SOURCE_DIR}/scripts/silent-sound.conf")
  else()
    set_tests_properties(${name} PROPERTIES ENVIRONMENT
      "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0;UBSAN_OPTIONS=print_stacktrace=1")
  endif()
endfunction()

# kiv_add_fuzz(NAME src... [LIBS lib...] [ARGS seed-folder...] [MAX_LEN bytes])
# A fuzz target for the host build. Normally built with a plain driver that
# replays the seed folders given as ARGS (and a seeded random run), so it runs
# under ctest without libFuzzer. With clang and -DKIV_LIBFUZZER=ON (the fuzz
# build, `make fuzz`) it links against libFuzzer instead; every target and its
# seed folders are then listed in fuzz_targets.txt of the build folder, one
# line each: name, executable, seed folders (tab-separated), and -max_len=n
# when MAX_LEN is given (libFuzzer's default is 4096 bytes, or the largest
# seed). Slow targets take a smaller MAX_LEN.
option(KIV_LIBFUZZER "Build the fuzz targets with clang's libFuzzer" OFF)
if(KIV_LIBFUZZER AND KIV_HOST)
  # Neither make nor ccache reads the ignore list, so its digest goes into
  # every object through a forced header (as #ident, which survives
  # preprocessing): a changed list rebuilds everything, past ccache too.
  set(ignorelist ${CMAKE_SOURCE_DIR}/tests/fuzz_coverage_ignorelist.txt)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ignorelist})
  file(MD5 ${ignorelist} ignorelist_md5)
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/kiv_fuzz_ignorelist.h
    CONTENT "#ident \"fuzz coverage ignore list ${ignorelist_md5}\"\n")
  add_compile_options(-fsanitize=fuzzer-no-link -fsanitize-coverage-ignorelist=${ignorelist}
    "$<$<COMPILE_LANGUAGE:C,CXX>:SHELL:-include ${CMAKE_BINARY_DIR}/kiv_fuzz_ignorelist.h>")
  file(WRITE ${CMAKE_BINARY_DIR}/fuzz_targets.txt "")
  add_custom_target(kiv_fuzz_targets)
endif()

function(kiv_add_fuzz name)
  if(NOT KIV_HOST)
    return()
  endif()
  cmake_parse_arguments(F "" "MAX_LEN" "LIBS;ARGS" ${ARGN})
  if(KIV_LIBFUZZER)
    add_executable(${name} ${F_UNPARSED_ARGUMENTS})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    add_dependencies(kiv_fuzz_targets ${name})
    set(options ${F_ARGS})
    if(F_MAX_LEN)
      list(APPEND options -max_len=${F_MAX_LEN})
    endif()
    string(REPLACE ";" "\t" seeds "${options}")
    file(APPEND ${CMAKE_BINARY_DIR}/fuzz_targets.txt "${name}\t${KIV_TEST_DIR}/${name}\t${seeds}\n")
  else()
    add_executable(${name} ${F_UNPARSED_ARGUMENTS} ${CMAKE_SOURCE_DIR}/tests/fuzz_driver.cpp)
  endif()
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${KIV_TEST_DIR})
  target_link_libraries(${name} PRIVATE ${F_LIBS} kiv_temp_folder)
  if(NOT KIV_LIBFUZZER)
    add_test(NAME ${name} COMMAND ${name} ${F_ARGS})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1")
  endif()
endfunction()
