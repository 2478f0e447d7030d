# Cross-building for Windows (x86_64) with mingw-w64: see mingw-common.cmake.
set(HALVANE_MINGW_PROCESSOR x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
