# The field editors (and the TV channels field), typed into and clicked through offscreen.
add_executable(field_editor_tests
    field_test_support.h
    frequency_dialog_test.cpp
    hex_key_field_test.cpp
    mhz_text_test.cpp
    number_field_test.cpp
    tv_channels_field_test.cpp
    unit_name_dialog_test.cpp)
target_link_libraries(field_editor_tests PRIVATE ktl_widget_test_main ktl_test_support
    ktl_ui Qt6::Test GTest::gtest)
ktl_discover_tests(field_editor_tests
    TEST_PREFIX "ui."
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    DISCOVERY_TIMEOUT 30)
