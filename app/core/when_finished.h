// Calling the device library and waiting for its answer on the UI thread without blocking it.
#pragma once

#include <QFuture>
#include <QObject>

#include <exception>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace ktl {

// Runs onDone with the call's value, or onFailed with its error, on context's thread. Both run
// at once, inside this call, when the future has already finished: callers set up their state
// before calling. A call whose promise was dropped unanswered counts as failed, so nothing waits
// for it forever. context must outlive the future.
template <typename T, typename Done, typename Failed>
void whenFinished(QFuture<T> future, QObject *context, Done onDone, Failed onFailed)
{
    future
        .then(context,
              [onDone, onFailed](QFuture<T> finished) mutable {
                  if constexpr (std::is_void_v<T>) {
                      try {
                          finished.waitForFinished(); // rethrows the call's error
                      } catch (...) {
                          onFailed(std::current_exception());
                          return;
                      }
                      onDone();
                  } else {
                      std::optional<T> value;
                      try {
                          value.emplace(finished.result());
                      } catch (...) {
                          onFailed(std::current_exception());
                          return;
                      }
                      onDone(std::move(*value));
                  }
              })
        .onCanceled(context, [onFailed]() mutable {
            onFailed(
                std::make_exception_ptr(std::runtime_error("the call ended without an answer")));
        });
}

template <typename Future> struct FutureValue;
template <typename T> struct FutureValue<QFuture<T>> {
    using type = T;
};

// Makes a library call whose failure always arrives through its future, even when the call
// throws before it can return one, so every caller has a single failure path.
template <typename Call> auto startCall(Call call) -> decltype(call())
{
    try {
        return call();
    } catch (...) {
        return QtFuture::makeExceptionalFuture<typename FutureValue<decltype(call())>::type>(
            std::current_exception());
    }
}

} // namespace ktl
