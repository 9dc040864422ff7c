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
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${KIV_BIN_DIR})
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${KIV_BIN_DIR})
set(CMAKE_ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib)

add_compile_options(-Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers)

if(KIV_WIN)
  add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0501 WINVER=0x0501 _WIN32_IE=0x0600)
  # The binaries must run on a Windows machine that has no mingw runtime.
  add_link_options(-static -static-libgcc -static-libstdc++)
  set(KIV_WINEPREFIX ${CMAKE_BINARY_DIR}/../wine CACHE PATH "Wine prefix the tests run in")
  get_filename_component(KIV_WINEPREFIX ${KIV_WINEPREFIX} ABSOLUTE)
else()
  add_compile_options(-m32 -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-m32 -fsanitize=address,undefined)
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

# kiv_add_test(NAME src... [LIBS lib...] [WRAPPER script])
# One test executable, one CTest entry. In the Windows build the test runs
# under Wine in the project's prefix with the program folder on the DLL path.
# With WRAPPER the entry runs "script <test program> <arguments>" instead; the
# script starts the program (under Wine when it is an .exe).
function(kiv_add_test name)
  cmake_parse_arguments(T "" "WRAPPER" "LIBS" ${ARGN})
  add_executable(${name} ${T_UNPARSED_ARGUMENTS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${KIV_TEST_DIR})
  target_link_libraries(${name} PRIVATE ${T_LIBS} gmock gtest_main)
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
      "WINEPREFIX=${KIV_WINEPREFIX};WINEARCH=win32;WINEDEBUG=-all;WINEDLLOVERRIDES=mscoree,mshtml=;WINEPATH=Z:${KIV_BIN_DIR};KIV_BIN_DIR=${KIV_BIN_DIR};ALSA_CONFIG_PATH=${CMAKE_SOURCE_DIR}/scripts/silent-sound.conf")
  else()
    set_tests_properties(${name} PROPERTIES ENVIRONMENT
      "ASAN_OPTIONS=detect_leaks=0:abort_on_error=0;UBSAN_OPTIONS=print_stacktrace=1")
  endif()
endfunction()

# kiv_add_fuzz(NAME src... [LIBS lib...])
# A fuzz target for the host build. Built as a plain driver that replays the
# corpus files given on the command line (and a seeded random run), so it runs
# under ctest without libFuzzer; with clang and -DKIV_LIBFUZZER=ON it links
# against libFuzzer instead.
function(kiv_add_fuzz name)
  if(NOT KIV_HOST)
    return()
  endif()
  cmake_parse_arguments(F "" "" "LIBS;ARGS" ${ARGN})
  add_executable(${name} ${F_UNPARSED_ARGUMENTS} ${CMAKE_SOURCE_DIR}/tests/fuzz_driver.cpp)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${KIV_TEST_DIR})
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  add_test(NAME ${name} COMMAND ${name} ${F_ARGS})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
endfunction()
