/*
 * Words the note from the controller's state and hides it once unit settings are known. refresh()
 * does the work by asking textFor() for the text; nothing here listens to the controller, so
 * refresh() has to be called after each change. textFor() depends only on its arguments, and the
 * environment is read in refresh() alone.
 */
#include "status_banner.h"

#include "app_controller.h"
#include "theme.h"

#include <QtGlobal>

#include <algorithm>

namespace ktl {

namespace {

// Matches "Permission denied" and "permission denied" alike.
constexpr char kPermissionDenied[] = "ermission denied";

// Lists each problem on its own line, then adds a single hint for all of them. One permission
// problem among several is enough to choose a permission hint; appImage only decides between the
// two permission wordings.
QString openProblemsText(const std::vector<std::string> &problems, bool appImage)
{
    QString text = QStringLiteral("A KTL was found but could not be opened:");
    for (const std::string &problem : problems)
        text += QLatin1Char('\n') + QString::fromStdString(problem);
    text += QStringLiteral("\n\n");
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

// Only a reference to the controller is kept, so the controller must outlive the banner.
StatusBanner::StatusBanner(const AppController &controller, QWidget *parent)
    : QLabel(parent), m_controller(controller)
{
    setObjectName("statusBanner");
    // Problem texts come from outside this class; as plain text, any markup characters in them
    // appear literally.
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setAlignment(Qt::AlignCenter);
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    setTextColour(this, QColor::fromRgb(kMutedColour));
    const int margin = fontMetrics().height();
    setContentsMargins(margin, margin, margin, margin);
    refresh();
}

std::optional<QString> StatusBanner::textFor(const AppController &controller, bool appImage)
{
    // The order of the tests sets the priority. With one unit listed and another that failed to
    // open, the banner says that settings are being read, and the problem shows only when no unit
    // is listed.
    if (controller.hasUnitSettings())
        return std::nullopt;
    if (!controller.units().empty())
        return QStringLiteral("Reading unit settings…");
    if (controller.openProblems().empty())
        return QStringLiteral("No KTL connected. You can prepare settings or presets now; connect "
                              "a KTL with its USB cable and press Write KTL. Differences from the "
                              "unit show in green.");
    return openProblemsText(controller.openProblems(), appImage);
}

void StatusBanner::refresh()
{
    // Only the variable's presence counts, so an empty value also selects the AppImage hint.
    const std::optional<QString> text =
        textFor(m_controller, qEnvironmentVariableIsSet("APPIMAGE"));
    // Without a text the old wording stays in the label, unseen because the banner is hidden.
    if (text)
        setText(*text);
    setVisible(text.has_value());
}

} // namespace ktl
