/*
 * Loads the device library, checks that it matches the application, and carries calls and events
 * between the two. start() comes first: until it has succeeded, requireStarted() turns calls away.
 * Each call encodes its arguments into a buffer from the library's own allocator. A synchronous
 * reply is decoded in place and then released; an asynchronous reply arrives as a message on a
 * single-shot port. subscribeEvents() opens a lasting port instead, whose messages feed an event
 * stream until it ends or its owner drops it.
 */
#include "bridge.h"

#include "interface_hash.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <atomic>
#include <cstdio>
#include <optional>

namespace ktl {

namespace {

// Kept outside Bridge because a Qt post routine is a plain function without a context argument.
BridgeShutdown g_libraryShutdown = nullptr;
// Shared by all Bridge objects of the process, so the post routine is added once however often a
// start is tried.
std::atomic<bool> g_shutdownRegistered{false};

// Runs while the application object is being destroyed. The pointer is still valid then, because
// NativeLibrary never unloads the library; it is null if the library returned no shutdown
// function.
void runLibraryShutdown()
{
    if (g_libraryShutdown)
        g_libraryShutdown(nullptr);
}

// Returns a future that has already finished with the error, so callers of start() handle an early
// failure just like a failed initialise call.
QFuture<void> failedFuture(const BridgeError &error)
{
    QPromise<void> promise;
    QFuture<void> future = promise.future();
    promise.start();
    promise.setException(std::make_exception_ptr(error));
    promise.finish();
    return future;
}

} // namespace

Bridge &Bridge::instance()
{
    static Bridge bridge;
    return bridge;
}

QFuture<void> startBridge() { return Bridge::instance().start(); }

// A failure before m_started is set leaves the bridge unstarted, so start() can be tried again;
// steps that are already done, such as opening the library, are then skipped.
QFuture<void> Bridge::start()
{
    if (m_started)
        return failedFuture(BridgeError(BridgeError::Kind::InitialisedTwice,
                                        "The device bridge must not be initialised twice."));
    try {
        // Created before the library receives postMessage(), which refuses messages while no
        // runtime exists. It also fixes this thread as the one on which handlers run.
        PortRuntime::instance();
        openLibrary();
        checkInterfaceHash();
        hookUpHost();
    } catch (const BridgeError &error) {
        return failedFuture(error);
    }
    // Must come before the call below, since dispatchAsync() rejects a bridge that is not marked
    // as started.
    m_started = true;
    return callAsync<void>(FunctionId::Initialise);
}

void Bridge::openLibrary()
{
    if (m_library.isOpen())
        return;
    // Read as the wide environment string on Windows: through the ANSI code page a folder name
    // with other characters would be mangled and the library not found.
    const QString overrideDir = qEnvironmentVariable(kLibraryDirVariable);
    // With the variable unset and /opt/ktl as the current directory, the path becomes
    // /opt/ktl/zolt/target/release/ plus the library's file name. A relative override is resolved
    // against the current directory too.
    const QDir dir = overrideDir.isEmpty() ? QDir(QDir::current().filePath("zolt/target/release/"))
                                           : QDir(overrideDir);
    const QString path = QDir::cleanPath(dir.absoluteFilePath(deviceLibraryFileName()));
    const std::string pathText = QDir::toNativeSeparators(path).toStdString();
    // Only a missing file leads to the search by name. A file that exists but cannot be loaded
    // throws, so a broken build is not silently replaced by another copy.
    if (QFileInfo(path).isFile()) {
        m_openDebugText = "by open(" + pathText + ")";
        m_library.openPath(pathText);
    } else {
        m_openDebugText = std::string("by open(") + deviceLibraryFileName() + ")(after trying " +
                          pathText + " but it does not exist)";
        m_library.openByName(deviceLibraryFileName());
    }
}

// Looks the name up afresh on each call. The address is untyped, so the function type each caller
// casts it to must match the library's declaration.
void *Bridge::entry(const char *name)
{
    std::string error;
    void *address = m_library.lookup(name, error);
    if (!address)
        throw BridgeError(BridgeError::Kind::MissingEntry, error);
    return address;
}

// The first lookups show whether the right library was loaded at all, so their failure says how
// it was opened.
void *Bridge::startupEntry(const char *name)
{
    std::string error;
    void *address = m_library.lookup(name, error);
    if (!address)
        throw BridgeError(BridgeError::Kind::MissingEntry,
                          error +
                              "\nThis often means that the device library was not loaded "
                              "correctly. It was opened " +
                              m_openDebugText + "\n" + currentStackTrace());
    return address;
}

void Bridge::checkInterfaceHash()
{
    // Called before any other entry point, because function numbers and encodings can only be
    // relied on once both sides agree.
    auto contentHash = reinterpret_cast<BridgeContentHashFn>(startupEntry("bridge_content_hash"));
    const std::int32_t libraryHash = contentHash();
    if (libraryHash != kInterfaceHash)
        throw BridgeError(BridgeError::Kind::HashMismatch,
                          "The application's interface hash " + std::to_string(kInterfaceHash) +
                              " differs from the device library's " + std::to_string(libraryHash) +
                              ": the application and the library do not match and must be "
                              "rebuilt together.");
}

void Bridge::hookUpHost()
{
    // The library gets its way to post before any call that answers through a port is sent.
    auto registerPost =
        reinterpret_cast<BridgeRegisterPostMessageFn>(startupEntry("bridge_register_post_message"));
    registerPost(&PortRuntime::postMessage);

    // The posting function is all the library needs of the host; it gets no further data.
    auto initHostApi = reinterpret_cast<BridgeInitHostApiFn>(entry("bridge_init_host_api"));
    initHostApi(nullptr);

    if (!g_shutdownRegistered.load()) {
        auto shutdownCallback =
            reinterpret_cast<BridgeShutdownCallbackFn>(entry("bridge_shutdown_callback"));
        g_libraryShutdown = shutdownCallback();
        // Each registration would run the shutdown once more at exit, hence the flag around this
        // block.
        qAddPostRoutine(runLibraryShutdown);
        // Only now: a failed lookup leaves the registration to a later start.
        g_shutdownRegistered.store(true);
    }
}

// callSync() lets this error reach its caller, callAsync() puts it into the future, and
// subscribeEvents() reports it through the stream.
void Bridge::requireStarted() const
{
    if (!m_started)
        throw BridgeError(BridgeError::Kind::NotInitialised,
                          "The device bridge has not been initialised: await startBridge() "
                          "before calling the device library.");
}

BufferAllocator Bridge::bufferAllocator()
{
    return {reinterpret_cast<BridgeBufferNewFn>(entry("bridge_buffer_new")),
            reinterpret_cast<BridgeBufferResizeFn>(entry("bridge_buffer_resize"))};
}

// Encodes the arguments, then runs send while the writer is still alive. An empty writeArgs sends
// a buffer with nothing written to it. A BridgeError keeps its kind; any other standard exception
// becomes a Panic with a stack trace.
template <typename Send> void Bridge::writeAndSend(const ArgWriter &writeArgs, Send send)
{
    try {
        WireWriter writer(bufferAllocator());
        if (writeArgs)
            writeArgs(writer);
        send(writer);
    } catch (const BridgeError &) {
        throw;
    } catch (const std::exception &error) {
        throw BridgeError(BridgeError::Kind::Panic,
                          std::string(error.what()) + "\n" + currentStackTrace());
    }
}

void Bridge::dispatchSync(FunctionId function, const ArgWriter &writeArgs,
                          const ReplyConsumer &consume)
{
    requireStarted();
    auto dispatch = reinterpret_cast<BridgeDispatchSyncFn>(entry("bridge_dispatch_sync"));
    // Looked up before the call, so a reply can always be released.
    auto freeReply = reinterpret_cast<BridgeFreeSyncReplyFn>(entry("bridge_free_sync_reply"));

    BridgeReply reply{nullptr, 0};
    writeAndSend(writeArgs, [&](WireWriter &writer) {
        reply = dispatch(static_cast<std::int32_t>(function), writer.data(), writer.capacity(),
                         writer.used());
    });
    // Releases the reply even when consume throws, for example on an error reply. The bytes are
    // gone after this method returns, so consume must copy whatever it keeps.
    struct Release {
        BridgeFreeSyncReplyFn free;
        BridgeReply reply;
        ~Release() { free(reply); }
    } release{freeReply, reply};
    // A zero or negative length is passed on as size 0: 12 stays 12, while -1 would otherwise turn
    // into a huge unsigned size.
    consume(reply.data, reply.length > 0 ? static_cast<std::size_t>(reply.length) : 0);
}

void Bridge::dispatchAsync(FunctionId function, const ArgWriter &writeArgs,
                           PortRuntime::Handler onReply)
{
    requireStarted();
    auto dispatch = reinterpret_cast<BridgeDispatchAsyncFn>(entry("bridge_dispatch_async"));
    PortRuntime &runtime = PortRuntime::instance();
    // Opened before the call is sent, since the library may answer from its own thread before
    // dispatch returns. Being single-shot, the port removes itself with the first message.
    const std::int64_t port = runtime.openPort(std::move(onReply), true);
    try {
        writeAndSend(writeArgs, [&](WireWriter &writer) {
            dispatch(static_cast<std::int32_t>(function), port, writer.data(), writer.capacity(),
                     writer.used());
        });
    } catch (...) {
        // No reply will come for a call that was not sent, so the port and the handler it holds
        // are dropped here.
        runtime.closePort(port);
        throw;
    }
}

namespace {

// Fails a stream just returned to its caller, once the caller has had the chance to listen.
void failLater(const std::shared_ptr<KtlEventStream> &stream, const BridgeError &error)
{
    // Weak, so the queued call does not keep alive a stream that its caller has already let go.
    std::weak_ptr<KtlEventStream> weak = stream;
    QMetaObject::invokeMethod(
        stream.get(),
        [weak, error] {
            if (auto s = weak.lock())
                s->fail(error);
        },
        Qt::QueuedConnection);
}

} // namespace

// The caller owns the stream; the port's handler holds only a weak reference. BridgeErrors from an
// unstarted bridge or an unsent call are reported through the stream, not thrown.
std::shared_ptr<KtlEventStream> Bridge::subscribeEvents()
{
    auto stream = std::make_shared<KtlEventStream>();
    try {
        requireStarted();
    } catch (const BridgeError &error) {
        failLater(stream, error);
        return stream;
    }

    PortRuntime &runtime = PortRuntime::instance();
    // The handler needs the port's id, which is known only after openPort() returns, so both share
    // this cell. It is filled before the library learns the id, and so before a message can
    // arrive.
    auto sinkPort = std::make_shared<std::int64_t>(0);
    std::weak_ptr<KtlEventStream> weak = stream;
    *sinkPort = runtime.openPort(
        [weak, sinkPort](const QByteArray &message) {
            // The strong reference lasts for the whole handler, so a listener that drops its own
            // pointer cannot destroy the stream in the middle of a signal.
            auto s = weak.lock();
            if (!s) {
                // Closing from within the handler works because PortRuntime::deliver() runs a copy
                // of it after releasing the lock.
                PortRuntime::instance().closePort(*sinkPort);
                return;
            }
            std::optional<KtlEvent> event;
            try {
                event =
                    decodeStreamMessage(reinterpret_cast<const std::uint8_t *>(message.constData()),
                                        static_cast<std::size_t>(message.size()));
            } catch (...) {
                // Whatever fails while decoding (bytes, memory) ends this stream, and nothing
                // reaches the event loop.
                PortRuntime::instance().closePort(*sinkPort);
                s->fail(toBridgeError(std::current_exception()));
                return;
            }
            // No event means the library has ended the stream normally. Closing the port first
            // also drops messages that are still queued for it.
            if (!event) {
                PortRuntime::instance().closePort(*sinkPort);
                s->close();
                return;
            }
            try {
                s->deliver(*event);
            } catch (...) {
                // A listener that fails loses only this event; the stream itself is sound.
                const std::string line = std::string("KTL: delivering a device event failed: ") +
                                         toBridgeError(std::current_exception()).what() + "\n";
                std::fwrite(line.data(), 1, line.size(), stderr);
                std::fflush(stderr);
            }
        },
        false);

    // Nobody waits for the subscription's own reply; only a call that could not be sent at all
    // ends the stream.
    const std::string sink = std::to_string(*sinkPort);
    // Capturing sink by reference is enough, because the arguments are encoded before callAsync()
    // returns.
    QFuture<void> subscribed = callAsync<void>(
        FunctionId::SubscribeEvents, [&](WireWriter &w) { encode(w, SubscribeEventsArgs{sink}); });
    // Replies are delivered through the event loop, which cannot run during this method, so a
    // future finished by now means that sending failed.
    if (subscribed.isFinished()) {
        try {
            // Does not block on a finished future; it only rethrows the stored error.
            subscribed.waitForFinished();
        } catch (const BridgeError &error) {
            runtime.closePort(*sinkPort);
            failLater(stream, error);
        }
    }
    return stream;
}

} // namespace ktl
