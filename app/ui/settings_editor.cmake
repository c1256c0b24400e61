# The settings editor: the general settings panel with its rows, drop-downs and switches, and the
# channel table with its rows, frequency cells and switches.
target_sources(ktl_ui PRIVATE
    ${CMAKE_CURRENT_SOURCE_DIR}/channel_row.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/channel_row.h
    ${CMAKE_CURRENT_SOURCE_DIR}/channel_switch.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/channel_switch.h
    ${CMAKE_CURRENT_SOURCE_DIR}/channel_table.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/channel_table.h
    ${CMAKE_CURRENT_SOURCE_DIR}/frequency_cell.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/frequency_cell.h
    ${CMAKE_CURRENT_SOURCE_DIR}/general_settings_panel.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/general_settings_panel.h
    ${CMAKE_CURRENT_SOURCE_DIR}/option_label.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/option_label.h
    ${CMAKE_CURRENT_SOURCE_DIR}/setting_dropdown.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/setting_dropdown.h
    ${CMAKE_CURRENT_SOURCE_DIR}/setting_row.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/setting_row.h
    ${CMAKE_CURRENT_SOURCE_DIR}/setting_switch.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/setting_switch.h
    ${CMAKE_CURRENT_SOURCE_DIR}/toggle_switch.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/toggle_switch.h)
