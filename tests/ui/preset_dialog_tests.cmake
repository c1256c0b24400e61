# The preset dialog over a plain window, with a real controller over the core tests' fake device
# library and a preset store in a private folder.
add_executable(preset_dialog_tests
    ${CMAKE_CURRENT_SOURCE_DIR}/preset_dialog_access_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/preset_dialog_exchange_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/preset_dialog_fixture.h
    ${CMAKE_CURRENT_SOURCE_DIR}/preset_dialog_flow_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/preset_dialog_look_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/preset_dialog_save_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/preset_dialog_test.cpp)
target_include_directories(preset_dialog_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/core)
target_link_libraries(preset_dialog_tests PRIVATE ktl_widget_test_main ktl_test_support
    ktl_ui Qt6::Test GTest::gtest GTest::gmock)
ktl_discover_tests(preset_dialog_tests
    TEST_PREFIX "ui."
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    DISCOVERY_TIMEOUT 30)
# The look again at twice the scale, as on a high-DPI screen.
add_test(NAME ui.PresetDialogLook.AtScaleTwo
    COMMAND preset_dialog_tests --gtest_filter=PresetDialogLook.*)
set_tests_properties(ui.PresetDialogLook.AtScaleTwo PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_SCALE_FACTOR=2")
ktl_wine_test(ui.PresetDialogLook.AtScaleTwo)
