// The binding to the native device library: opens and checks it at start-up, then turns each
// operation into a numbered call with an encoded argument buffer and decodes the reply. Every
// call and every delivery happens on the UI thread; the library answers from its own threads
// through the port runtime.
#pragma once

#include "bridge_error.h"
#include "codec.h"
#include "ktl_bridge_api.h"
#include "ktl_event_stream.h"
#include "native_library.h"
#include "port_runtime.h"

#include <QFuture>
#include <QPromise>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

namespace ktl {

class Bridge {
public:
    using ArgWriter = std::function<void(WireWriter &)>;

    // Names the directory to load the device library from instead of zolt/target/release/.
    static constexpr const char *kLibraryDirVariable = "KTL_DEVICE_LIBRARY_DIR";

    Bridge() = default;
    Bridge(const Bridge &) = delete;
    Bridge &operator=(const Bridge &) = delete;

    // The bridge of the running application.
    static Bridge &instance();

    // Opens the library, checks its interface hash, hooks up message delivery, marks the bridge
    // started and awaits the library's initialise. A second start fails.
    QFuture<void> start();

    bool isStarted() const { return m_started; }
    // How the library was opened, e.g. "by open(/opt/ktl/libzolt_lib_ktl_app.so)".
    const std::string &openDebugText() const { return m_openDebugText; }

    template <typename T> T callSync(FunctionId function, const ArgWriter &writeArgs = {})
    {
        std::optional<T> result;
        dispatchSync(function, writeArgs, [&](const std::uint8_t *data, std::size_t size) {
            result = decodeCallReply<T>(data, size);
        });
        return std::move(*result);
    }

    template <typename T> QFuture<T> callAsync(FunctionId function, const ArgWriter &writeArgs = {})
    {
        auto promise = std::make_shared<QPromise<T>>();
        QFuture<T> future = promise->future();
        promise->start();
        try {
            dispatchAsync(function, writeArgs, [promise](const QByteArray &reply) {
                const auto *data = reinterpret_cast<const std::uint8_t *>(reply.constData());
                const auto size = static_cast<std::size_t>(reply.size());
                try {
                    if constexpr (std::is_void_v<T>)
                        decodeEmptyCallReply(data, size);
                    else
                        promise->addResult(decodeCallReply<T>(data, size));
                } catch (...) {
                    // Any failure, out of memory while decoding too, fails this call only and
                    // never reaches the event loop that delivered the reply.
                    promise->setException(
                        std::make_exception_ptr(toBridgeError(std::current_exception())));
                }
                promise->finish();
            });
        } catch (...) {
            promise->setException(std::make_exception_ptr(toBridgeError(std::current_exception())));
            promise->finish();
        }
        return future;
    }

    // Opens the event stream: the sink port's id goes to the library as decimal text. The stream
    // is returned at once; a bridge that is not started fails it right after.
    std::shared_ptr<KtlEventStream> subscribeEvents();

private:
    using ReplyConsumer = std::function<void(const std::uint8_t *data, std::size_t size)>;

    void openLibrary();
    void checkInterfaceHash();
    void hookUpHost();
    void requireStarted() const;
    void *entry(const char *name);
    void *startupEntry(const char *name);
    BufferAllocator bufferAllocator();
    template <typename Send> void writeAndSend(const ArgWriter &writeArgs, Send send);
    void dispatchSync(FunctionId function, const ArgWriter &writeArgs,
                      const ReplyConsumer &consume);
    void dispatchAsync(FunctionId function, const ArgWriter &writeArgs,
                       PortRuntime::Handler onReply);

    NativeLibrary m_library;
    std::string m_openDebugText;
    bool m_started = false;
};

// Starts the application's bridge (Bridge::instance()).
QFuture<void> startBridge();

} // namespace ktl
