# The main page and its panels: connection panel, status banner, button bar with the "Write KTL"
# and "Read KTL" handlers, the general settings panel with its rows, drop-downs and switches, and the
# channel table with its rows, frequency cells and switches, the frequency check's line and its rules
# dialog, the rig overview with a row per unit and its rig actions (open, save, write, coordinate), and the review shown before a write.
target_sources(ktl_ui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/bar_icons.cpp
    ${CMAKE_CURRENT_LIST_DIR}/bar_icons.h
    ${CMAKE_CURRENT_LIST_DIR}/busy_ring.cpp
    ${CMAKE_CURRENT_LIST_DIR}/busy_ring.h
    ${CMAKE_CURRENT_LIST_DIR}/button_bar.cpp
    ${CMAKE_CURRENT_LIST_DIR}/button_bar.h
    ${CMAKE_CURRENT_LIST_DIR}/channel_row.cpp
    ${CMAKE_CURRENT_LIST_DIR}/channel_row.h
    ${CMAKE_CURRENT_LIST_DIR}/channel_switch.cpp
    ${CMAKE_CURRENT_LIST_DIR}/channel_switch.h
    ${CMAKE_CURRENT_LIST_DIR}/channel_table.cpp
    ${CMAKE_CURRENT_LIST_DIR}/channel_table.h
    ${CMAKE_CURRENT_LIST_DIR}/connection_panel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/connection_panel.h
    ${CMAKE_CURRENT_LIST_DIR}/flow_layout.cpp
    ${CMAKE_CURRENT_LIST_DIR}/flow_layout.h
    ${CMAKE_CURRENT_LIST_DIR}/frequency_cell.cpp
    ${CMAKE_CURRENT_LIST_DIR}/frequency_cell.h
    ${CMAKE_CURRENT_LIST_DIR}/frequency_check_line.cpp
    ${CMAKE_CURRENT_LIST_DIR}/frequency_check_line.h
    ${CMAKE_CURRENT_LIST_DIR}/frequency_rules_dialog.cpp
    ${CMAKE_CURRENT_LIST_DIR}/frequency_rules_dialog.h
    ${CMAKE_CURRENT_LIST_DIR}/general_settings_panel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/general_settings_panel.h
    ${CMAKE_CURRENT_LIST_DIR}/indicator_dot.cpp
    ${CMAKE_CURRENT_LIST_DIR}/indicator_dot.h
    ${CMAKE_CURRENT_LIST_DIR}/main_page.cpp
    ${CMAKE_CURRENT_LIST_DIR}/main_page.h
    ${CMAKE_CURRENT_LIST_DIR}/panel_section.cpp
    ${CMAKE_CURRENT_LIST_DIR}/panel_section.h
    ${CMAKE_CURRENT_LIST_DIR}/read_button_handler.cpp
    ${CMAKE_CURRENT_LIST_DIR}/read_button_handler.h
    ${CMAKE_CURRENT_LIST_DIR}/rig_actions.cpp
    ${CMAKE_CURRENT_LIST_DIR}/rig_actions.h
    ${CMAKE_CURRENT_LIST_DIR}/rig_coordinate_dialog.cpp
    ${CMAKE_CURRENT_LIST_DIR}/rig_coordinate_dialog.h
    ${CMAKE_CURRENT_LIST_DIR}/rig_overview_row.cpp
    ${CMAKE_CURRENT_LIST_DIR}/rig_overview_row.h
    ${CMAKE_CURRENT_LIST_DIR}/rig_overview_section.cpp
    ${CMAKE_CURRENT_LIST_DIR}/rig_overview_section.h
    ${CMAKE_CURRENT_LIST_DIR}/setting_dropdown.cpp
    ${CMAKE_CURRENT_LIST_DIR}/setting_dropdown.h
    ${CMAKE_CURRENT_LIST_DIR}/setting_row.cpp
    ${CMAKE_CURRENT_LIST_DIR}/setting_row.h
    ${CMAKE_CURRENT_LIST_DIR}/setting_switch.cpp
    ${CMAKE_CURRENT_LIST_DIR}/setting_switch.h
    ${CMAKE_CURRENT_LIST_DIR}/status_banner.cpp
    ${CMAKE_CURRENT_LIST_DIR}/status_banner.h
    ${CMAKE_CURRENT_LIST_DIR}/write_button_handler.cpp
    ${CMAKE_CURRENT_LIST_DIR}/write_button_handler.h
    ${CMAKE_CURRENT_LIST_DIR}/write_review_dialog.cpp
    ${CMAKE_CURRENT_LIST_DIR}/write_review_dialog.h)
