# Cross-building for Windows (i686) with mingw-w64: see mingw-common.cmake.
set(HALVANE_MINGW_PROCESSOR i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
