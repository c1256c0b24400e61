# What the Windows build needs besides Qt for Windows: GoogleTest built from Debian's source
# (libgtest-dev), the header-only JSON library, and the way its test programs run under Wine.

# GoogleTest as static libraries, with its own flags (ours make its warnings errors).
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/third_party/googletest EXCLUDE_FROM_ALL)
# The names its package gives them natively (newer GoogleTest makes them itself).
foreach(library gtest gtest_main gmock gmock_main)
    if(NOT TARGET GTest::${library})
        add_library(GTest::${library} ALIAS ${library})
    endif()
endforeach()

# nlohmann/json is header-only. Its folder is copied on its own so that the host's /usr/include,
# whose C headers would hide mingw-w64's, never lands on the include path.
file(COPY /usr/include/nlohmann DESTINATION ${CMAKE_BINARY_DIR}/third_party/include)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES ${CMAKE_BINARY_DIR}/third_party/include)

# The Windows paths Wine gives the folders the test programs need: its drive Z: is the root.
function(ktl_wine_path out path)
    string(REPLACE "/" "\\" windows_path "${path}")
    set(${out} "Z:${windows_path}" PARENT_SCOPE)
endfunction()

# Every test program of this build runs through this script: one Wine prefix for the test run,
# the program folder (Qt's DLLs, the mingw runtime, the engine layer) and Qt for Windows (its test
# library) on the DLL search path, and Qt's plugins from Qt for Windows (the offscreen platform
# the widget tests use is not shipped).
set(KTL_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
ktl_wine_path(KTL_WINE_BIN_DIR ${CMAKE_BINARY_DIR}/bin)
ktl_wine_path(KTL_WINE_QT_BIN_DIR ${KTL_QT_WINDOWS_DIR}/bin)
ktl_wine_path(KTL_WINE_QT_PLUGINS ${KTL_QT_WINDOWS_DIR}/plugins)
set(KTL_WINE_TEST_SCRIPT ${PROJECT_SOURCE_DIR}/tests/windows/wine_test.sh)
configure_file(${CMAKE_CURRENT_LIST_DIR}/wine_run.sh.in ${CMAKE_BINARY_DIR}/wine_run.sh @ONLY
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                WORLD_READ WORLD_EXECUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine_run.sh)
