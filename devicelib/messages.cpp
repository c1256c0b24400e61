/*
 * Builds complete byte messages for replies, stream events and failed calls, and classifies
 * function numbers. Each builder hands encodeMessage a lambda that writes one message form; the
 * lambda runs before encodeMessage returns, so it can hold the text by reference. failureReply
 * turns a stored exception into a panic reply that opens with functionName's label. No state is
 * kept between calls.
 */
#include "messages.h"

#include "bridge_error.h"

namespace ktl {

Bytes emptySuccessReply()
{
    return encodeMessage([](WireWriter &w) { encodeEmptySuccessReply(w); });
}

Bytes errorReply(const std::string &message)
{
    return encodeMessage([&](WireWriter &w) { encodeErrorReply(w, message); });
}

Bytes panicReply(const std::string &message)
{
    return encodeMessage([&](WireWriter &w) { encodePanicReply(w, message); });
}

Bytes closeReply()
{
    return encodeMessage([](WireWriter &w) { encodeCloseReply(w); });
}

// An event travels in the same envelope as a successful reply.
Bytes eventMessage(const KtlEvent &event) { return successReply(event); }

Bytes failureReply(std::int32_t function, const std::exception_ptr &failure)
{
    const std::string name = functionName(function);
    try {
        // Rethrowing recovers the exception's type. failure must not be null, and the BridgeError
        // handler has to stay first because handlers are tried in order.
        std::rethrow_exception(failure);
    } catch (const BridgeError &error) {
        // The library's only BridgeErrors come from decoding a request.
        return panicReply(name + ": the arguments cannot be decoded: " + error.what());
    } catch (const std::exception &error) {
        return panicReply(name + " failed: " + error.what());
    } catch (...) {
        return panicReply(name + " failed");
    }
}

std::string functionName(std::int32_t function)
{
    const char *name = nullptr;
    switch (static_cast<FunctionId>(function)) {
    case FunctionId::FeatureFlags:
        name = "featureFlags";
        break;
    case FunctionId::SettingOptions:
        name = "settingOptions";
        break;
    case FunctionId::SubscribeEvents:
        name = "subscribeEvents";
        break;
    case FunctionId::DefaultSettings:
        name = "defaultSettings";
        break;
    case FunctionId::Initialise:
        name = "initialise";
        break;
    case FunctionId::ReadSettings:
        name = "readSettings";
        break;
    case FunctionId::Start:
        name = "start";
        break;
    case FunctionId::ListUnits:
        name = "listUnits";
        break;
    case FunctionId::WriteAll:
        name = "writeAll";
        break;
    case FunctionId::WriteUnit:
        name = "writeUnit";
        break;
    }
    // A number that matches no case leaves name null, so an unknown function still gets a usable
    // label.
    if (!name)
        return "function " + std::to_string(function);
    return std::string(name) + " (" + std::to_string(function) + ")";
}

// Shares no function with isAsyncFunction. An unknown number is false in both, so a new function
// needs a case in one of them and in functionName.
bool isSyncFunction(std::int32_t function)
{
    switch (static_cast<FunctionId>(function)) {
    case FunctionId::FeatureFlags:
    case FunctionId::SettingOptions:
    case FunctionId::DefaultSettings:
        return true;
    default:
        return false;
    }
}

bool isAsyncFunction(std::int32_t function)
{
    switch (static_cast<FunctionId>(function)) {
    case FunctionId::SubscribeEvents:
    case FunctionId::Initialise:
    case FunctionId::ReadSettings:
    case FunctionId::Start:
    case FunctionId::ListUnits:
    case FunctionId::WriteAll:
    case FunctionId::WriteUnit:
        return true;
    default:
        return false;
    }
}

} // namespace ktl
