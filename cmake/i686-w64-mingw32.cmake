# Cross toolchain: 32-bit Windows, posix thread model, static runtime.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(KIV_TRIPLE i686-w64-mingw32)
set(CMAKE_C_COMPILER   ${KIV_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KIV_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER  ${KIV_TRIPLE}-windres)
set(KIV_WIDL           ${KIV_TRIPLE}-widl)

set(CMAKE_FIND_ROOT_PATH /usr/${KIV_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

# Tests and tools run under Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
