#include "write_button_handler.h"

#include "app_controller.h"
#include "confirm_dialog.h"
#include "flow_texts.h"
#include "info_dialog.h"
#include "when_finished.h"
#include "write_review.h"
#include "write_review_dialog.h"

#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>

namespace ktl {

void handleWriteButton(QWidget *page, AppController &controller)
{
    // When a check fails, write() refuses with its lines below, as without the review.
    if (controller.writeCheckLines().empty()) {
        const WriteReview review =
            reviewWrite(controller.roster(), controller.editor(), controller.frequencies(),
                        controller.settingOptions());
        if (!review.changesAnything()) {
            showInfoDialog(page, QString::fromUtf8(kNothingToWriteTitle),
                           {QString::fromUtf8(kNothingToWriteLine)});
            return;
        }
        // A review with a value a unit refuses offers no "Write": nothing is sent until it is
        // mended.
        QPointer<QWidget> alive(page);
        if (!showWriteReviewDialog(page, reviewRows(review)) || !alive || review.hasRefusals())
            return;
    }
    const ChannelNotes notes = controller.channelNotes();
    if (!notes.warnings.empty()) {
        QPointer<QWidget> alive(page);
        const bool proceed =
            showConfirmDialog(page, QString::fromUtf8(kPartialWriteTitle),
                              QString::fromStdString(partialWriteMessage(notes.warnings)));
        if (!proceed || !alive)
            return;
    }
    reportUnsentWrite(page, controller, controller.write());
}

void reportUnsentWrite(QWidget *page, AppController &controller,
                       QFuture<std::vector<std::string>> write)
{
    // The controller outlives the page: the answer may come after the page has gone.
    whenFinished(
        write, &controller,
        [page = QPointer<QWidget>(page)](std::vector<std::string> lines) {
            if (lines.empty() || !page)
                return;
            // Opened from the event loop, not from inside the controller's answer handling,
            // which must finish before a dialog's own event loop runs.
            QTimer::singleShot(0, page, [page, lines = toStringList(lines)] {
                if (page && page->isVisible())
                    showInfoDialog(page, QString::fromUtf8(kNotWrittenTitle), lines);
            });
        },
        // The controller has reported the failure; the button simply becomes available again.
        [](std::exception_ptr) {});
}

} // namespace ktl
