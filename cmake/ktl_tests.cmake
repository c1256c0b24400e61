# ktl_discover_tests(<target> [ONE_PROCESS_PER_TEST] <gtest_discover_tests arguments>...)
#
# Registers a GoogleTest program with CTest. Natively every test case becomes a CTest test of its
# own. In the Windows build the programs run under Wine (CMAKE_CROSSCOMPILING_EMULATOR), where
# starting a process costs about a second: each program is then one CTest test, except those
# whose cases each need a fresh process (ONE_PROCESS_PER_TEST), which are listed case by case.
# Wine tests share one prefix and one desktop, so they run one at a time after it is prepared.
include(GoogleTest)

# ktl_wine_test(<test>...): a test that runs a program of the Windows build under Wine.
function(ktl_wine_test)
    if(KTL_WINDOWS)
        set_tests_properties(${ARGN} PROPERTIES FIXTURES_REQUIRED wine_prefix RESOURCE_LOCK wine
                                                SKIP_RETURN_CODE 77)
    endif()
endfunction()

function(ktl_discover_tests target)
    cmake_parse_arguments(arg "ONE_PROCESS_PER_TEST" "TEST_PREFIX;DISCOVERY_TIMEOUT" "PROPERTIES"
                          ${ARGN})
    if(NOT KTL_WINDOWS)
        set(prefix_args)
        if(arg_TEST_PREFIX)
            set(prefix_args TEST_PREFIX ${arg_TEST_PREFIX})
        endif()
        set(timeout ${arg_DISCOVERY_TIMEOUT})
        if(NOT timeout)
            set(timeout 30)
        endif()
        gtest_discover_tests(${target} ${prefix_args} PROPERTIES ${arg_PROPERTIES}
                             DISCOVERY_TIMEOUT ${timeout})
        return()
    endif()

    set(wine_properties FIXTURES_REQUIRED wine_prefix RESOURCE_LOCK wine SKIP_RETURN_CODE 77)
    if(arg_ONE_PROCESS_PER_TEST)
        # A single case takes up to about 15 s under Wine. Now and then Wine leaves a finished
        # program hanging at its exit; the timeout ends that wait and the preset's repeat runs
        # the case again, so it is kept short rather than five minutes lost.
        gtest_discover_tests(${target} TEST_PREFIX "wine.${arg_TEST_PREFIX}"
                             PROPERTIES ${arg_PROPERTIES} ${wine_properties} TIMEOUT 90
                             DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 300)
    else()
        set(name wine.${arg_TEST_PREFIX}${target})
        add_test(NAME ${name} COMMAND ${target})
        set_tests_properties(${name} PROPERTIES ${arg_PROPERTIES} ${wine_properties} TIMEOUT 900)
    endif()
endfunction()
