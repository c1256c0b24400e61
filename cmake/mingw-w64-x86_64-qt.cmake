# Cross-builds the whole tool for 64-bit Windows with mingw-w64 against Qt for Windows: the mingw
# runtime DLLs, as Qt's own DLLs use them, and Qt found in KTL_QT_WINDOWS_DIR: the cache variable,
# else the environment variable of that name, else the folder scripts/setup-windows-qt uses by
# default. Qt's tools (moc, rcc, uic) are the host's, of the same Qt version.
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-x86_64-shared-runtime.cmake)

if(NOT KTL_QT_WINDOWS_DIR)
    if(NOT "$ENV{KTL_QT_WINDOWS_DIR}" STREQUAL "")
        set(ktl_qt_dir "$ENV{KTL_QT_WINDOWS_DIR}")
    elseif(NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
        set(ktl_qt_dir "$ENV{XDG_CACHE_HOME}/morvel-ktl/qt-6.4.2-mingw64")
    else()
        set(ktl_qt_dir "$ENV{HOME}/.cache/morvel-ktl/qt-6.4.2-mingw64")
    endif()
    set(KTL_QT_WINDOWS_DIR "${ktl_qt_dir}" CACHE PATH
        "Qt for Windows (the folder scripts/setup-windows-qt prints)")
endif()
if(NOT EXISTS "${KTL_QT_WINDOWS_DIR}/lib/cmake/Qt6/Qt6Config.cmake")
    message(FATAL_ERROR "No Qt for Windows in '${KTL_QT_WINDOWS_DIR}'. Run scripts/setup-windows-qt "
                        "and set KTL_QT_WINDOWS_DIR to the folder it prints.")
endif()
# Seen again by the checks CMake compiles while configuring.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KTL_QT_WINDOWS_DIR)

list(PREPEND CMAKE_FIND_ROOT_PATH "${KTL_QT_WINDOWS_DIR}")
list(PREPEND CMAKE_PREFIX_PATH "${KTL_QT_WINDOWS_DIR}/lib/cmake")
set(QT_HOST_PATH /usr)
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)
