/*
 * Words a note from the unit roster and hides it once unit settings are known. refresh() asks
 * textFor() for the text, and an empty optional means hide. The roster is held by reference and
 * read again on every refresh, so it must outlive the banner, and a roster change shows only after
 * refresh() is called.
 */
#include "status_banner.h"

#include "theme.h"
#include "unit_roster.h"

#include <QtGlobal>

#include <algorithm>

namespace ktl {

namespace {

// Matches "Permission denied" and "permission denied" alike.
constexpr char kPermissionDenied[] = "ermission denied";

// Lists each problem on its own line, then adds one hint for them all.
QString openProblemsText(const std::vector<std::string> &problems, bool appImage)
{
    QString text = QStringLiteral("A KTL was found but could not be opened:");
    for (const std::string &problem : problems)
        text += QLatin1Char('\n') + QString::fromStdString(problem);
    text += QStringLiteral("\n\n");
    // One permission problem among several is enough to choose a permission hint over the advice
    // to close other programs.
    const bool permission =
        std::any_of(problems.begin(), problems.end(), [](const std::string &problem) {
            return problem.find(kPermissionDenied) != std::string::npos;
        });
    if (permission && appImage)
        text += QStringLiteral("Run this AppImage once with --install-udev-rule and reconnect the "
                               "unit, or add your user to the \"dialout\" group and log in again.");
    else if (permission)
        text += QStringLiteral("Reinstall the Morvel KTL package and reconnect the unit, or add "
                               "your user to the \"dialout\" group and log in again.");
    else
        text += QStringLiteral("Close any other program using the KTL (or another copy of this "
                               "app) and reconnect the unit.");
    return text;
}

} // namespace

StatusBanner::StatusBanner(const UnitRoster &roster, QWidget *parent)
    : QLabel(parent), m_roster(roster)
{
    setObjectName("statusBanner");
    // Problem texts are inserted as they come; plain text keeps their line breaks and shows any
    // markup characters literally.
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setAlignment(Qt::AlignCenter);
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    setTextColour(this, QColor::fromRgb(kMutedColour));
    const int margin = fontMetrics().height();
    setContentsMargins(margin, margin, margin, margin);
    refresh();
}

// The order of the checks matters: known settings win over everything, and a listed unit still
// being read hides the open problems of others. Problems show only when the roster has no units.
std::optional<QString> StatusBanner::textFor(const UnitRoster &roster, bool appImage)
{
    if (roster.hasUnitSettings())
        return std::nullopt;
    if (!roster.units().empty())
        return QStringLiteral("Reading unit settings…");
    if (roster.openProblems().empty())
        return QStringLiteral("No KTL connected. You can prepare settings or presets now; connect "
                              "a KTL with its USB cable and press Write KTL. Differences from the "
                              "unit show in green.");
    return openProblemsText(roster.openProblems(), appImage);
}

void StatusBanner::refresh()
{
    const std::optional<QString> text = textFor(m_roster, qEnvironmentVariableIsSet("APPIMAGE"));
    if (text)
        setText(*text);
    // While hidden, the label keeps its last text.
    setVisible(text.has_value());
}

} // namespace ktl
