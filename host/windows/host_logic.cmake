# The host's plain C++ logic: built into MorvelKTL.exe, and natively for its unit tests.
if(NOT TARGET ktl_windows_host_logic)
    add_library(ktl_windows_host_logic STATIC
        ${CMAKE_CURRENT_LIST_DIR}/command_line.cpp
        ${CMAKE_CURRENT_LIST_DIR}/title_bar_theme.cpp
        ${CMAKE_CURRENT_LIST_DIR}/to_utf8.cpp
        ${CMAKE_CURRENT_LIST_DIR}/window_geometry.cpp)
    target_include_directories(ktl_windows_host_logic PUBLIC ${CMAKE_CURRENT_LIST_DIR})
endif()
