# Bridge tests run against the stand-in device library, loaded in-process through the bridge.
add_executable(bridge_tests bridge_test.cpp bridge_events_test.cpp port_runtime_test.cpp)
target_link_libraries(bridge_tests PRIVATE ktl_qt_core_test_main ktl_test_support ktl_bridge Qt6::Test GTest::gtest GTest::gmock
                                           ${CMAKE_DL_LIBS})
add_dependencies(bridge_tests zolt_lib_ktl_app devicelib_variant_mismatch
                 devicelib_variant_no_content_hash devicelib_variant_no_register_post
                 devicelib_variant_no_shutdown_callback)
target_compile_definitions(bridge_tests PRIVATE
    KTL_DEVICELIB_PATH="$<TARGET_FILE:zolt_lib_ktl_app>"
    KTL_DEVICELIB_DIR="$<TARGET_FILE_DIR:zolt_lib_ktl_app>"
    KTL_TESTLIBS_DIR="${CMAKE_BINARY_DIR}/testlibs")
if(WIN32)
    # Windows' library search starts in the program's folder: the tests of what the bridge does
    # when the library is not where it looks run from a folder without it.
    set_target_properties(bridge_tests PROPERTIES
        RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/test-bin)
endif()
ktl_discover_tests(bridge_tests ONE_PROCESS_PER_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    DISCOVERY_TIMEOUT 30)

# The library's shutdown function runs when the application's runtime shuts down.
add_executable(bridge_shutdown_check bridge_shutdown_check.cpp)
target_link_libraries(bridge_shutdown_check PRIVATE ktl_bridge ktl_test_support ${CMAKE_DL_LIBS})
add_dependencies(bridge_shutdown_check zolt_lib_ktl_app)
target_compile_definitions(bridge_shutdown_check PRIVATE
    KTL_DEVICELIB_PATH="$<TARGET_FILE:zolt_lib_ktl_app>"
    KTL_DEVICELIB_DIR="$<TARGET_FILE_DIR:zolt_lib_ktl_app>")
add_test(NAME bridge_shutdown_runs_at_exit COMMAND bridge_shutdown_check)
ktl_wine_test(bridge_shutdown_runs_at_exit)
