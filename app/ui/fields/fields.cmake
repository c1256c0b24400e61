# The typed-value editors: frequency and unit name dialogs, the inline number and key fields, and
# the input filter and frequency texts they share.
target_sources(ktl_ui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/filtered_line_edit.cpp
    ${CMAKE_CURRENT_LIST_DIR}/filtered_line_edit.h
    ${CMAKE_CURRENT_LIST_DIR}/frequency_dialog.cpp
    ${CMAKE_CURRENT_LIST_DIR}/frequency_dialog.h
    ${CMAKE_CURRENT_LIST_DIR}/hex_key_field.cpp
    ${CMAKE_CURRENT_LIST_DIR}/hex_key_field.h
    ${CMAKE_CURRENT_LIST_DIR}/inline_field.cpp
    ${CMAKE_CURRENT_LIST_DIR}/inline_field.h
    ${CMAKE_CURRENT_LIST_DIR}/input_filter.cpp
    ${CMAKE_CURRENT_LIST_DIR}/input_filter.h
    ${CMAKE_CURRENT_LIST_DIR}/number_field.cpp
    ${CMAKE_CURRENT_LIST_DIR}/number_field.h
    ${CMAKE_CURRENT_LIST_DIR}/single_field_dialog.cpp
    ${CMAKE_CURRENT_LIST_DIR}/single_field_dialog.h
    ${CMAKE_CURRENT_LIST_DIR}/unit_name_dialog.cpp
    ${CMAKE_CURRENT_LIST_DIR}/unit_name_dialog.h)
