/*
 * Runs the store's saves in the background and keeps their outcome for the life of the
 * application. save() numbers each save and watches its future; when that ends, finish() updates
 * the state, reports a failure no dialog would show, and emits saveFinished. Comparing the two
 * counters tells whether a save is still running.
 */
#include "preset_saver.h"

#include "info_dialog.h"
#include "preset_store.h"

#include <QCoreApplication>
#include <QFutureWatcher>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <exception>

namespace ktl {

namespace {

// The future has already finished when this is called, so waiting does not block; it only rethrows
// an exception the save ended with.
QString failureOf(QFuture<void> future)
{
    try {
        future.waitForFinished();
        return {};
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

} // namespace

PresetSaver &PresetSaver::of(const PresetStore &store)
{
    QCoreApplication *app = QCoreApplication::instance();
    // The file's path serves as the object name, so stores with the same path share one saver.
    if (auto *saver = app->findChild<PresetSaver *>(store.path(), Qt::FindDirectChildrenOnly))
        return *saver;
    auto *saver = new PresetSaver(store.path());
    saver->setParent(app);
    return *saver;
}

PresetSaver::PresetSaver(const QString &path) { setObjectName(path); }

void PresetSaver::save(PresetStore &store, QWidget *window, const QString &storedName)
{
    const int sequence = ++m_started;
    m_window = window;
    auto *watcher = new QFutureWatcher<void>(this);
    // Connected before setFuture(), so that a save which ends very quickly is still noticed.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, sequence, storedName] {
        const QString error = failureOf(watcher->future());
        watcher->deleteLater();
        finish(sequence, storedName, error);
    });
    watcher->setFuture(store.save());
}

void PresetSaver::finish(int sequence, const QString &storedName, const QString &error)
{
    // Saves end in the order they were started, each writing the whole list: the latest one
    // that succeeded leaves a file that holds everything.
    m_finished = sequence;
    // If save 1 succeeds while save 2 is running, an older failure stays until save 2 has
    // succeeded too.
    if (!error.isEmpty())
        m_failure = error;
    else if (sequence == m_started)
        m_failure.clear();
    if (!error.isEmpty() && m_openDialogs == 0)
        reportUnseen(error);
    // Emitted last, so that receivers already see the new failure() and isSaving().
    emit saveFinished(storedName, error);
}

void PresetSaver::reportUnseen(const QString &error)
{
    const QStringList lines{
        error, tr("The presets as last changed are kept while the tool runs; the next Store or "
                  "Delete in Presets saves them all again.")};
    // The guarded pointer is null once the window is gone, which leaves only the error stream.
    QWidget *window = m_window;
    if (!window) {
        std::fprintf(stderr, "KTL: saving the presets failed: %s\n", qPrintable(error));
        return;
    }
    // Opened from the event loop, not from inside the save's notification.
    QTimer::singleShot(0, window,
                       [window, lines] { showInfoDialog(window, tr("Presets not saved"), lines); });
}

} // namespace ktl
