// The preset dialog over a plain window, with the controller over the fake device library and a
// preset library loaded from a private application-data folder, whose failed saves that no dialog
// shows are reported on that window, and no file dialog; helpers to read the presets file, reach
// the dialog's controls and act inside openPresetDialog's own event loop.
#pragma once

#include "file_picker_fixture.h"
#include "main_window_fixture.h"
#include "preset_dialog.h"
#include "preset_document.h"
#include "preset_failure_report.h"
#include "preset_list.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace ktl::test {

class PresetDialogTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        host = std::make_unique<QWidget>();
        host->setAutoFillBackground(true);
        host->resize(900, 700);
        host->show();
        host->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
        reportUnseenSaveFailures(*presets, host.get());
    }

    void destroyWidgets() override
    {
        // Saves still under way finish first, so none ends in a later test.
        if (presets) {
            EXPECT_TRUE(waitForSaves());
        }
        host.reset();
    }

    // Replaces the presets file with this text and loads the library afresh from it.
    void loadFile(const QByteArray &text)
    {
        const QString path = presets->path();
        presets.reset();
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
        file.close();
        QFuture<std::unique_ptr<PresetStore>> loading = PresetStore::load();
        loading.waitForFinished();
        presets = std::make_unique<PresetLibrary>(loading.takeResult());
        reportUnseenSaveFailures(*presets, host.get());
    }

    // A file with presets of these names, each with its own delay.
    void loadPresets(const QStringList &names)
    {
        QByteArray text = R"({"presets": [)";
        for (qsizetype i = 0; i < names.size(); ++i) {
            text += (i ? "," : "") + QByteArray(R"({"name": )") +
                    QByteArray::fromStdString(PresetValues(names[i].toStdString()).dump()) +
                    R"(, "ktl": {"delayMs": )" + QByteArray::number(10 * (i + 1)) + "}}";
        }
        loadFile(text + "]}");
    }

    PresetDialog &open()
    {
        dialog = new PresetDialog(host.get(), controller->editor(), *presets);
        dialog->show();
        return *dialog;
    }

    bool waitForSaves() const
    {
        return QTest::qWaitFor([&] { return !presets->isSaving(); }, kWaitMs);
    }

    // The presets the file holds now.
    std::optional<std::vector<Preset>> presetsInFile() const
    {
        QFile file(presets->path());
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        return decodePresetsDocument(file.readAll().toStdString());
    }

    template <typename T = QWidget> T *part(const char *name) const
    {
        T *found = dialog->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QLineEdit *field() const { return part<QLineEdit>("nameField"); }
    QPushButton *button(const char *name) const { return part<QPushButton>(name); }
    QString labelText(const char *name) const { return part<QLabel>(name)->text(); }
    QRadioButton *entry(int index) const
    {
        return dialog->findChild<PresetList *>()->entryButton(index);
    }
    void click(QWidget *widget) const { QTest::mouseClick(widget, Qt::LeftButton); }
    // A click on the entry's radio indicator, which a wide entry does not have in its middle.
    void choose(int index) const
    {
        QRadioButton *button = entry(index);
        ASSERT_NE(button, nullptr) << index;
        QTest::mouseClick(button, Qt::LeftButton, {},
                          QPoint(button->height() / 2, button->height() / 2));
    }

    // Types the text into the name field as the user would, replacing what is there.
    void typeName(const QString &text) const
    {
        field()->selectAll();
        QTest::keyClick(field(), Qt::Key_Delete);
        QTest::keyClicks(field(), text);
    }

    // Runs action on the dialog that openPresetDialog puts up, from inside the dialog's loop.
    // A dialog the action leaves open is closed, so that a failing test cannot hang.
    void whenOpen(std::function<void(PresetDialog &)> action)
    {
        QTimer::singleShot(0, host.get(), [this, action] {
            auto *opened = host->findChild<PresetDialog *>();
            ASSERT_TRUE(opened && opened->isVisible());
            dialog = opened;
            action(*opened);
            if (opened->isVisible()) {
                ADD_FAILURE() << "the dialog stayed open";
                opened->reject();
            }
        });
    }

    std::unique_ptr<QWidget> host;
    QPointer<PresetDialog> dialog;

private:
    // A file dialog would wait for a person: every file asked for is cancelled unless a test
    // answers with a picker of its own.
    ScopedFilePicker m_noFiles{QString()};
};

} // namespace ktl::test
