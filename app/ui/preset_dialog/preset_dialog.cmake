# The preset dialog: the dialog drawn over the main window, its list and name field, the report of
# a save that failed while it was closed, and the message it leaves in the main window.
target_sources(ktl_ui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/close_button.cpp
    ${CMAKE_CURRENT_LIST_DIR}/close_button.h
    ${CMAKE_CURRENT_LIST_DIR}/lock_mark.cpp
    ${CMAKE_CURRENT_LIST_DIR}/lock_mark.h
    ${CMAKE_CURRENT_LIST_DIR}/plain_radio_button.cpp
    ${CMAKE_CURRENT_LIST_DIR}/plain_radio_button.h
    ${CMAKE_CURRENT_LIST_DIR}/preset_dialog.cpp
    ${CMAKE_CURRENT_LIST_DIR}/preset_dialog.h
    ${CMAKE_CURRENT_LIST_DIR}/preset_failure_report.cpp
    ${CMAKE_CURRENT_LIST_DIR}/preset_failure_report.h
    ${CMAKE_CURRENT_LIST_DIR}/preset_file_actions.cpp
    ${CMAKE_CURRENT_LIST_DIR}/preset_file_actions.h
    ${CMAKE_CURRENT_LIST_DIR}/preset_list.cpp
    ${CMAKE_CURRENT_LIST_DIR}/preset_list.h
    ${CMAKE_CURRENT_LIST_DIR}/snack_bar.cpp
    ${CMAKE_CURRENT_LIST_DIR}/snack_bar.h
    ${CMAKE_CURRENT_LIST_DIR}/text_length_limit.cpp
    ${CMAKE_CURRENT_LIST_DIR}/text_length_limit.h)
