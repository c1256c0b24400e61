# The main window: page, connection panel, status banner, spectrum, button bar and the shared dialogs,
# driven over the core tests' fake device library.
add_executable(main_window_tests
    ${CMAKE_CURRENT_SOURCE_DIR}/confirm_dialog_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/connection_panel_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/enter_clicks_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/info_dialog_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/main_page_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/rig_actions_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/rig_overview_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/spectrum_view_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/theme_test.cpp)
# The theme's fonts, as the setup installs them (fonts-dejavu-core).
target_compile_definitions(main_window_tests PRIVATE
    KTL_TEST_FONT_DIR="/usr/share/fonts/truetype/dejavu")
# The core tests' fake device library and sample settings, shared rather than copied.
target_include_directories(main_window_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/core)
target_link_libraries(main_window_tests PRIVATE ktl_widget_test_main ktl_test_support
    ktl_ui Qt6::Test GTest::gtest GTest::gmock)
ktl_discover_tests(main_window_tests
    TEST_PREFIX "ui."
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    DISCOVERY_TIMEOUT 30)
