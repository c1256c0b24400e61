# The settings editor: the general settings panel and the channel table, driven over the core
# tests' fake device library.
add_executable(settings_editor_tests
    ${CMAKE_CURRENT_SOURCE_DIR}/channel_table_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/find_frequencies_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/frequency_check_ui_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/general_settings_panel_fixture.h
    ${CMAKE_CURRENT_SOURCE_DIR}/general_settings_panel_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/option_label_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/settings_editor_fixture.h
    ${CMAKE_CURRENT_SOURCE_DIR}/spare_use_test.cpp)
# The core tests' fake device library and sample settings, shared rather than copied.
target_include_directories(settings_editor_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/core)
target_link_libraries(settings_editor_tests PRIVATE ktl_widget_test_main ktl_test_support
    ktl_ui Qt6::Test GTest::gtest GTest::gmock)
ktl_discover_tests(settings_editor_tests
    TEST_PREFIX "ui."
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    DISCOVERY_TIMEOUT 30)
