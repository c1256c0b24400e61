# The main window: theme, page, connection panel, status banner, button bar, shared dialogs and
# the "Write KTL" and "Read KTL" handlers.
target_sources(ktl_ui PRIVATE
    ${CMAKE_CURRENT_SOURCE_DIR}/bar_icons.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/busy_ring.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/button_bar.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/confirm_dialog.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/connection_panel.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/flow_layout.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/held_enter_guard.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/indicator_dot.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/info_dialog.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/labels.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/main_page.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/name_button.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/page_dropdown.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/panel_section.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/read_button_handler.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/status_banner.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/theme.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/write_button_handler.cpp)
