// The rig write of the command line: each unit of a rig file gets its own settings and name, one
// write per unit in one batch, and every confirmation is waited for.
#include "cli_session.h"

#include "app_controller.h"
#include "cli_support.h"
#include "flow_texts.h"
#include "rig_file.h"
#include "rig_write_selection.h"
#include "settings_report.h"
#include "write_review.h"

#include <ostream>

namespace ktl {

int CliSession::writeRigUnits()
{
    startLibrary();
    const bool showRfMode = m_controller->editor().showRfMode();
    const RigFile rig = requestedRig(showRfMode);
    refuseUnusableEntries(rig, "Nothing was written");

    RigWriteSelection selection = selectRigWrite(rig.entries, rigUnits(rig.entries), showRfMode);
    std::vector<std::string> &notWritten = selection.notWritten;
    const std::vector<std::string> &matching = selection.matching;
    std::vector<RigWriteItem> &items = selection.items;

    AppController &controller = *m_controller;
    // A channel the write would leave inside one of the rig's excluded ranges is warned of.
    const WriteReview review = reviewRigWrite(controller.roster(), items, m_request.rules,
                                              AirContext{rig.excluded, {}, {}});
    if (m_request.dryRun) {
        // The same end as the write would have: what the checks refuse is not written.
        for (const std::string &line : controller.rigWriteRefusals(items))
            notWritten.push_back(line);
        const ReviewOutput output = reviewOutput(review);
        if (m_request.json) {
            print({{"dryRun", true},
                   {"units", output.units},
                   {"unchanged", matching.size()},
                   {"notWritten", notWritten}});
        } else {
            std::string text = output.text;
            for (const std::string &line : notWritten)
                text += printableText(line) + "\n";
            if (!matching.empty())
                text += std::to_string(matching.size()) +
                        (matching.size() == 1 ? " unit matches" : " units match") +
                        " the rig already.\n";
            printText(text + "Nothing was written (dry run).\n");
        }
        return notWritten.empty() ? kExitDone : kExitFailed;
    }
    for (const UnitReview &unit : review.units)
        for (const ReviewWarning &warning : unit.warnings)
            m_err << "Warning: " << printableText(unit.name) << ": "
                  << printableText(warning.setting) << ": " << printableText(warning.text) << "\n";
    if (items.empty()) {
        std::string text;
        for (const std::string &line : notWritten)
            text += printableText(line) + "\n";
        text += matching.empty() ? "Nothing to write.\n"
                                 : "Every connected unit of the rig matches it already; nothing "
                                   "was written.\n";
        if (m_request.json)
            print({{"written", false}, {"confirmed", notWritten.empty()}, {"lines", notWritten}});
        else
            printText(text);
        return notWritten.empty() ? kExitDone : kExitFailed;
    }

    std::vector<std::pair<std::string, std::string>> targets;
    for (const RigWriteItem &item : items)
        targets.emplace_back(item.uuid, controller.roster().displayName(item.uuid));
    return sendAndAwait([&] { return controller.writeRig(std::move(items)); }, targets, notWritten);
}

} // namespace ktl
