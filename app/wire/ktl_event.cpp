/*
 * Builds one line of diagnostic text for an event: toString visits the variant with EventText, and
 * the overload for the alternative it holds writes the event's members in order.
 */
#include "ktl_event.h"

namespace ktl {

namespace {

// std::visit needs an overload for each alternative of KtlEvent, so an event type added to the
// union does not compile until it has one here.
struct EventText {
    std::string operator()(const ConnectedEvent &e) const
    {
        return "KtlEvent.connected(uuid: " + e.uuid + ", port: " + e.port + ")";
    }
    std::string operator()(const DisconnectedEvent &e) const
    {
        return "KtlEvent.disconnected(uuid: " + e.uuid + ", reason: " + e.reason + ")";
    }
    std::string operator()(const SettingsEvent &e) const
    {
        return "KtlEvent.settings(uuid: " + e.uuid + ", settings: " + toString(e.settings) + ")";
    }
    std::string operator()(const VersionEvent &e) const
    {
        return "KtlEvent.version(uuid: " + e.uuid + ", text: " + e.text + ")";
    }
    std::string operator()(const WriteFinishedEvent &e) const
    {
        return "KtlEvent.writeFinished(uuid: " + e.uuid + ", ok: " + (e.ok ? "true" : "false") +
               ", message: " + e.message + ")";
    }
    std::string operator()(const OpenProblemsEvent &e) const
    {
        std::string joined;
        // The separator goes before each problem but the first: "a" and "b" give [a, b], an empty
        // list gives [].
        for (std::size_t i = 0; i < e.problems.size(); ++i)
            joined += (i > 0 ? ", " : "") + e.problems[i];
        return "KtlEvent.openProblems(problems: [" + joined + "])";
    }
};

} // namespace

std::string toString(const KtlEvent &event) { return std::visit(EventText{}, event); }

} // namespace ktl
