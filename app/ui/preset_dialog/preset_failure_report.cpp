/*
 * Connects the library's signal for unseen save failures to a message over the given window, or to
 * standard error when that window is gone by then.
 */
#include "preset_failure_report.h"

#include "info_dialog.h"
#include "preset_library.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace ktl {

void reportUnseenSaveFailures(PresetLibrary &library, QWidget *window)
{
    // The library is the context too, not the window: the connection has to outlive the window for
    // the standard error branch to be reached.
    QObject::connect(
        &library, &PresetLibrary::saveFailedUnseen, &library,
        [window = QPointer<QWidget>(window)](const QString &error) {
            const QStringList lines{
                error, QObject::tr("The presets as last changed are kept while the tool runs; "
                                   "the next Store or Delete in Presets saves them all again.")};
            QWidget *shownOn = window ? window->window() : nullptr;
            if (!shownOn) {
                std::fprintf(stderr, "KTL: saving the presets failed: %s\n", qPrintable(error));
                return;
            }
            // Opened from the event loop, not from inside the save's notification.
            QTimer::singleShot(0, shownOn, [shownOn, lines] {
                showInfoDialog(shownOn, QObject::tr("Presets not saved"), lines);
            });
        });
}

} // namespace ktl
