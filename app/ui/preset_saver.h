// Saves the presets file for the preset dialog in the background and remembers, across the
// dialog's openings, whether the file holds the list: a failed save stays known until a later
// one succeeds. A failure that ends while no dialog is open is reported on the window the dialog
// was opened on, so that it is never missed.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

namespace ktl {

class PresetStore;

class PresetSaver : public QObject {
    Q_OBJECT

public:
    // The one saver of this store's file; it lives as long as the application.
    static PresetSaver &of(const PresetStore &store);

    // Saves the store's list as it is now. storedName: the preset a "Store" put there, empty
    // after a "Delete".
    void save(PresetStore &store, QWidget *window, const QString &storedName);

    bool isSaving() const { return m_finished < m_started; }
    // Why the last save failed, until a later one succeeds; empty while the file holds the list.
    const QString &failure() const { return m_failure; }

    // While a dialog is open it shows what the saves end with; failures are left to it.
    void dialogOpened() { ++m_openDialogs; }
    void dialogClosed() { --m_openDialogs; }

signals:
    void saveFinished(const QString &storedName, const QString &error);

private:
    explicit PresetSaver(const QString &path);
    void finish(int sequence, const QString &storedName, const QString &error);
    void reportUnseen(const QString &error);

    int m_started = 0;
    int m_finished = 0;
    int m_openDialogs = 0;
    QString m_failure;
    QPointer<QWidget> m_window;
};

} // namespace ktl
