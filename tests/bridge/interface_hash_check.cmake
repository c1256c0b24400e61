# Checks that the interface hash the build compiled in is the one of the sources, and that a
# change of one byte in any file that defines the bytes between the application and the device
# library gives another hash.
# Arguments: -DMODULE=<cmake/ktl_interface_hash.cmake> -DSOURCE_DIR=<app/wire>
#            -DEXPECTED=<the build's hash> -DWORK_DIR=<scratch folder>
include(${MODULE})

ktl_interface_hash(actual ${SOURCE_DIR})
if(NOT actual EQUAL EXPECTED)
    message(FATAL_ERROR "the sources hash to ${actual}, the build compiled in ${EXPECTED}")
endif()

# The C interface, the codec, the event union's tag order, and the reader and writer of flags,
# integers, counts and texts that also grow the request buffer.
set(defining_files
    ktl_bridge_api.h codec.h codec.cpp ktl_event.h
    wire_reader.h wire_reader.cpp wire_writer.h wire_writer.cpp)

set(copy ${WORK_DIR}/interface_hash_copy)
foreach(changed IN LISTS defining_files)
    file(REMOVE_RECURSE ${copy})
    file(COPY ${SOURCE_DIR}/ DESTINATION ${copy})
    file(READ ${copy}/${changed} text)
    string(SUBSTRING "${text}" 0 1 first)
    string(SUBSTRING "${text}" 1 -1 rest)
    if(first STREQUAL "x")
        set(first "y")
    else()
        set(first "x")
    endif()
    file(WRITE ${copy}/${changed} "${first}${rest}")
    ktl_interface_hash(mutated ${copy})
    if(mutated EQUAL actual)
        message(SEND_ERROR "a one-byte change in ${changed} keeps the interface hash ${actual}")
    endif()
endforeach()
file(REMOVE_RECURSE ${copy})
