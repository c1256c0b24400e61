// The entry points themselves: the interface hash, the start-up calls in the call log, and the
// broken builds that the bridge's start-up tests load.
#include "devicelib_fixture.h"

#include "interface_hash.h"

#include "test_library.h"

using namespace ktl;
using namespace ktl::test;

TEST_F(DevicelibTest, StartUpCallsAreLoggedInOrder)
{
    // The fixture's set-up has already called the library, so the log is reset again here;
    // otherwise it would not begin with content_hash.
    lib.reset();
    EXPECT_EQ(lib.contentHash(), kInterfaceHash);
    lib.registerPostMessage(PortHub::post);
    int hostData = 0;
    EXPECT_EQ(lib.initHostApi(&hostData), 0);
    EXPECT_EQ(lib.initHostApi(nullptr), 0);
    EXPECT_NE(lib.shutdownCallback(), nullptr);
    lib.callAsyncAndWait(7);
    lib.callSync(1);
    // One entry per call, in call order: init_host_api appears twice because the null call is
    // logged like the other, and the dispatches carry their call ids.
    const std::string expected = "content_hash,register_post_message,init_host_api,"
                                 "init_host_api,shutdown_callback,async:7,sync:1";
    EXPECT_EQ(lib.callLog(), expected);

    // Five bytes hold four characters and the terminator. The return value is the full length of
    // the log, not the copied length, so a caller can tell that its copy was cut.
    char shortCopy[5];
    EXPECT_EQ(lib.callLogInto(shortCopy, sizeof shortCopy),
              static_cast<std::int32_t>(expected.size()));
    EXPECT_STREQ(shortCopy, "cont");
    // Asking for the shutdown callback does not run it.
    EXPECT_EQ(lib.shutdownCount(), 0);
}

TEST(DevicelibVariants, EachBrokenBuildLacksExactlyWhatItsTestNeeds)
{
    struct Case {
        const char *folder;
        const char *missing; // null when every entry point is there
        bool hashMatches;
    };
    // The first build has every entry point but another hash; the other two each lack one symbol.
    const Case cases[] = {
        {"mismatch", nullptr, false},
        {"no_content_hash", "bridge_content_hash", true},
        {"no_register_post", "bridge_register_post_message", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.folder);
        const std::string path =
            std::string(KTL_TESTLIBS_DIR) + "/" + c.folder + "/" + KTL_DEVICELIB_FILE_NAME;
        std::string error;
        void *handle = test::openTestLibrary(path, &error);
        ASSERT_NE(handle, nullptr) << error;
        for (const char *name :
             {"bridge_dispatch_sync", "bridge_dispatch_async", "bridge_buffer_new",
              "bridge_buffer_resize", "bridge_free_sync_reply", "bridge_content_hash",
              "bridge_register_post_message", "bridge_init_host_api", "bridge_shutdown_callback",
              "devicelib_test_reset"}) {
            // The null test comes first because comparing a string with a null pointer is
            // undefined. When nothing is missing, every name in the list has to resolve.
            const bool wantMissing = c.missing && std::string(name) == c.missing;
            EXPECT_EQ(test::testLibrarySymbol(handle, name) == nullptr, wantMissing) << name;
        }
        // The build without the hash function skips this check, so the hashMatches value in its
        // row is not used.
        if (auto hash = reinterpret_cast<BridgeContentHashFn>(
                test::testLibrarySymbol(handle, "bridge_content_hash"))) {
            EXPECT_EQ(hash() == kInterfaceHash, c.hashMatches);
        }
        // Left loaded: its worker thread must not outlive its code.
    }
}
