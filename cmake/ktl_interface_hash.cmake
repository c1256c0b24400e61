# The interface hash: one signed 32-bit constant that both the application and the device library
# compile in, so that a library built from other bytes is refused at start-up. It is made from
# every file that defines those bytes: the C interface, the codec, the event union (whose
# alternative order is the tag on the wire) and the reader and writer of flags, integers, counts
# and texts, which also grow the request buffer. Usable from a project and from a script (-P).
set(KTL_INTERFACE_HASH_FILES
    ktl_bridge_api.h
    codec.h
    codec.cpp
    ktl_event.h
    wire_reader.h
    wire_reader.cpp
    wire_writer.h
    wire_writer.cpp)

# ktl_interface_hash(<out-var> <dir>): the hash of KTL_INTERFACE_HASH_FILES in dir, as a decimal
# signed 32-bit number.
function(ktl_interface_hash out dir)
    set(digests "")
    foreach(file IN LISTS KTL_INTERFACE_HASH_FILES)
        file(SHA256 ${dir}/${file} digest)
        string(APPEND digests ${digest})
    endforeach()
    string(SHA256 digests "${digests}")
    string(SUBSTRING ${digests} 0 8 hex)
    math(EXPR hash "0x${hex}" OUTPUT_FORMAT DECIMAL)
    if(hash GREATER 2147483647)
        math(EXPR hash "${hash} - 4294967296")
    endif()
    set(${out} ${hash} PARENT_SCOPE)
endfunction()
