# Unit tests of the records, the byte codec and the request buffer; standard C++ only.
add_executable(codec_tests
    ${CMAKE_CURRENT_LIST_DIR}/codec_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ktl_event_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/record_defaults_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/request_buffer_growth_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/wire_test.cpp)
target_link_libraries(codec_tests PRIVATE ktl_wire GTest::gtest_main GTest::gmock)
# The prefix keeps these selectable as a group (ctest -R codec).
ktl_discover_tests(codec_tests TEST_PREFIX "codec." DISCOVERY_TIMEOUT 60)

# Every file that defines the bytes on the wire takes part in the interface hash.
add_test(NAME codec.interface_hash_covers_every_defining_file
         COMMAND ${CMAKE_COMMAND}
                 -DMODULE=${PROJECT_SOURCE_DIR}/cmake/ktl_interface_hash.cmake
                 -DSOURCE_DIR=${PROJECT_SOURCE_DIR}/app/wire
                 -DEXPECTED=${KTL_INTERFACE_HASH}
                 -DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}
                 -P ${CMAKE_CURRENT_LIST_DIR}/interface_hash_check.cmake)
