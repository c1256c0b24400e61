# Shared widgets: the theme and its labels, the dialogs drawn over the main window (confirm,
# information, overlay) and what they share, the file picker, the toggle switch, the page
# drop-down and the name button; the title of a section that folds; the style that marks the
# focused button.
target_sources(ktl_ui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/confirm_dialog.cpp
    ${CMAKE_CURRENT_LIST_DIR}/confirm_dialog.h
    ${CMAKE_CURRENT_LIST_DIR}/enter_clicks.h
    ${CMAKE_CURRENT_LIST_DIR}/file_picker.cpp
    ${CMAKE_CURRENT_LIST_DIR}/file_picker.h
    ${CMAKE_CURRENT_LIST_DIR}/fold_title.cpp
    ${CMAKE_CURRENT_LIST_DIR}/fold_title.h
    ${CMAKE_CURRENT_LIST_DIR}/focus_ring_style.cpp
    ${CMAKE_CURRENT_LIST_DIR}/focus_ring_style.h
    ${CMAKE_CURRENT_LIST_DIR}/held_enter_guard.cpp
    ${CMAKE_CURRENT_LIST_DIR}/held_enter_guard.h
    ${CMAKE_CURRENT_LIST_DIR}/info_dialog.cpp
    ${CMAKE_CURRENT_LIST_DIR}/info_dialog.h
    ${CMAKE_CURRENT_LIST_DIR}/labels.cpp
    ${CMAKE_CURRENT_LIST_DIR}/labels.h
    ${CMAKE_CURRENT_LIST_DIR}/name_button.cpp
    ${CMAKE_CURRENT_LIST_DIR}/name_button.h
    ${CMAKE_CURRENT_LIST_DIR}/overlay_dialog.cpp
    ${CMAKE_CURRENT_LIST_DIR}/overlay_dialog.h
    ${CMAKE_CURRENT_LIST_DIR}/page_dropdown.cpp
    ${CMAKE_CURRENT_LIST_DIR}/page_dropdown.h
    ${CMAKE_CURRENT_LIST_DIR}/theme.cpp
    ${CMAKE_CURRENT_LIST_DIR}/theme.h
    ${CMAKE_CURRENT_LIST_DIR}/toggle_switch.cpp
    ${CMAKE_CURRENT_LIST_DIR}/toggle_switch.h)
