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

int CliSession::showRigWrite(const ReviewOutput &output, const RigWriteSelection &selection,
                             const std::vector<std::string> &refused)
{
    const std::vector<std::string> &notWritten = selection.notWritten;
    const std::vector<std::string> &matching = selection.matching;
    if (m_request.json) {
        print({{"dryRun", true},
               {"units", output.units},
               {"unchanged", matching.size()},
               {"notWritten", notWritten},
               {"refused", refused}});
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
    // The same end as the write would have.
    if (!refused.empty()) {
        m_err << kWriteAllRefusedHeading << "\n" << printableLines(refused);
        return kExitUsage;
    }
    return notWritten.empty() ? kExitDone : kExitFailed;
}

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
    // A channel the write would leave inside one of the rig's excluded ranges or TV channels is
    // warned of.
    const WriteReview review = reviewRigWrite(controller.roster(), items, m_request.rules,
                                              AirContext{rig.excluded, {}, {}, rig.tv.channels()});
    const ReviewOutput output = reviewOutput(review);
    // What the checks refuse of any unit stops the whole write before anything is sent, as a
    // refused value stops write: a rig half written is no rig.
    const std::vector<std::string> refused = controller.rigWriteRefusals(items);
    if (m_request.dryRun)
        return showRigWrite(output, selection, refused);
    m_err << output.warnings;
    if (!refused.empty()) {
        m_err << kWriteAllRefusedHeading << "\n" << printableLines(refused);
        if (m_request.json)
            print({{"written", false}, {"lines", refused}});
        return kExitUsage;
    }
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
