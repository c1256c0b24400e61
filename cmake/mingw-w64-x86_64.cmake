# Cross-builds 64-bit Windows programs with mingw-w64; -static keeps the programs free of
# mingw's own DLLs. Only for what has no Qt: Qt's DLLs use the mingw runtime DLLs, and whatever
# links them must use the same runtime (mingw-w64-x86_64-shared-runtime.cmake).
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-x86_64-common.cmake)

set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
set(CMAKE_SHARED_LINKER_FLAGS_INIT -static)
set(CMAKE_MODULE_LINKER_FLAGS_INIT -static)
