#The preset dialog : the dialog drawn over the main window, its list and name field, the message
#it leaves in the main window and the report of a failed save that no dialog showed.
target_sources(
    ktl_ui PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} / close_button.cpp ${CMAKE_CURRENT_SOURCE_DIR} /
    close_button.h ${CMAKE_CURRENT_SOURCE_DIR} / lock_mark.cpp ${CMAKE_CURRENT_SOURCE_DIR} /
    lock_mark.h ${CMAKE_CURRENT_SOURCE_DIR} / overlay_dialog.cpp ${CMAKE_CURRENT_SOURCE_DIR} /
    overlay_dialog.h ${CMAKE_CURRENT_SOURCE_DIR} /
    plain_radio_button.cpp ${CMAKE_CURRENT_SOURCE_DIR} /
    plain_radio_button.h ${CMAKE_CURRENT_SOURCE_DIR} /
    preset_dialog.cpp ${CMAKE_CURRENT_SOURCE_DIR} / preset_dialog.h ${CMAKE_CURRENT_SOURCE_DIR} /
    preset_failure_report.cpp ${CMAKE_CURRENT_SOURCE_DIR} /
    preset_failure_report.h ${CMAKE_CURRENT_SOURCE_DIR} /
    preset_list.cpp ${CMAKE_CURRENT_SOURCE_DIR} / preset_list.h ${CMAKE_CURRENT_SOURCE_DIR} /
    snack_bar.cpp ${CMAKE_CURRENT_SOURCE_DIR} / snack_bar.h ${CMAKE_CURRENT_SOURCE_DIR} /
    text_length_limit.cpp ${CMAKE_CURRENT_SOURCE_DIR} / text_length_limit.h)
