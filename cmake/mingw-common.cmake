# Cross-building for Windows with Debian's mingw-w64 compiler, POSIX thread
# model, for the processor that the including toolchain file names in
# HALVANE_MINGW_PROCESSOR (x86_64 or i686).  Every program is linked
# statically against the compiler's run-time libraries, so each .exe needs
# only DLLs that Windows ships.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${HALVANE_MINGW_PROCESSOR})
set(triple ${HALVANE_MINGW_PROCESSOR}-w64-mingw32)
set(CMAKE_C_COMPILER ${triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${triple}-g++-posix)
set(CMAKE_RC_COMPILER ${triple}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
# GCC cannot align the stack of a Windows x64 function to more than 16
# bytes, yet may spill the 64-byte registers of the AVX-512 loops to it with
# aligned moves; the assembler makes every such move one that allows any
# address.
set(CMAKE_C_FLAGS_INIT "-Wa,-muse-unaligned-vector-move")
set(CMAKE_CXX_FLAGS_INIT "-Wa,-muse-unaligned-vector-move")
