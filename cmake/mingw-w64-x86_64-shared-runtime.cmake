# Cross-builds 64-bit Windows libraries with mingw-w64 that use the mingw runtime DLLs
# (libstdc++-6.dll, libgcc_s_seh-1.dll, libwinpthread-1.dll), as Qt for Windows does.
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-x86_64-common.cmake)
