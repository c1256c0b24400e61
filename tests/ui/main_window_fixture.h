// A controller over the fake device library with a preset library in a private folder, and
// helpers to answer the modal dialogs the page opens.
#pragma once

#include "app_controller.h"
#include "fake_device_library.h"
#include "overlay_dialog.h"
#include "preset_library.h"
#include "preset_store.h"
#include "qt_printers.h"
#include "sample_settings.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace ktl::test {

inline constexpr int kWaitMs = 10000;

// What a dialog showed: its title and the texts of its labels, top to bottom.
struct DialogSeen {
    QString title;
    QStringList texts;
};

inline DialogSeen dialogSeen(QWidget *dialog)
{
    DialogSeen seen{dialog->windowTitle(), {}};
    for (const QLabel *label : dialog->findChildren<QLabel *>())
        seen.texts.append(label->text());
    return seen;
}

inline QAbstractButton *buttonWithText(QWidget *dialog, const QString &text)
{
    for (QAbstractButton *button : dialog->findChildren<QAbstractButton *>())
        if (button->text() == text)
            return button;
    return nullptr;
}

// A key held down: the presses that follow the first one come marked as repeated.
inline void pressRepeated(QWidget *widget, Qt::Key key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(widget, &press);
}

// What a screen reader or voice control does: the "Toggle" action of a switch, and replacing a
// field's text through its editable-text interface.
inline void toggleByAssistiveTechnology(QWidget *widget)
{
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
    ASSERT_TRUE(accessible && accessible->actionInterface());
    ASSERT_TRUE(accessible->actionInterface()->actionNames().contains(
        QAccessibleActionInterface::toggleAction()));
    accessible->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
}

inline void setTextByAssistiveTechnology(QWidget *field, const QString &text)
{
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(field);
    ASSERT_TRUE(accessible && accessible->editableTextInterface() && accessible->textInterface());
    accessible->editableTextInterface()->replaceText(
        0, accessible->textInterface()->characterCount(), text);
}

inline QString accessibleName(QWidget *widget)
{
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
    return accessible ? accessible->text(QAccessible::Name) : QString();
}

// While one lives, the write review is answered with "Write" and ModalAnswerers do not see it:
// for tests about what follows the review.
inline int &writeReviewApproversAlive()
{
    static int alive = 0;
    return alive;
}

inline bool isWriteReview(const QWidget *dialog) { return dialog->windowTitle() == "Review write"; }

// The dialog to answer: a modal window, or else the write review, which is drawn inside a window.
inline QWidget *openDialog()
{
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    for (QWidget *window : QApplication::topLevelWidgets())
        for (OverlayDialog *dialog : window->findChildren<OverlayDialog *>())
            if (dialog->isVisible() && isWriteReview(dialog))
                return dialog;
    return nullptr;
}

class WriteReviewApprover {
public:
    WriteReviewApprover()
    {
        ++writeReviewApproversAlive();
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget *modal = openDialog();
            if (!modal || modal == m_last || !isWriteReview(modal))
                return;
            m_last = modal;
            if (QAbstractButton *write = buttonWithText(modal, "Write"))
                QTest::mouseClick(write, Qt::LeftButton);
        });
        m_timer.start();
    }
    ~WriteReviewApprover() { --writeReviewApproversAlive(); }
    WriteReviewApprover(const WriteReviewApprover &) = delete;
    WriteReviewApprover &operator=(const WriteReviewApprover &) = delete;

private:
    QTimer m_timer;
    QPointer<QWidget> m_last;
};

// Runs action on each modal dialog that opens while it lives, from inside the dialog's own
// event loop; the action answers it.
class ModalAnswerer {
public:
    explicit ModalAnswerer(std::function<void(QWidget *)> action) : m_action(std::move(action))
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget *modal = openDialog();
            if (!modal || modal == m_last ||
                (writeReviewApproversAlive() > 0 && isWriteReview(modal)))
                return;
            m_last = modal;
            ++m_count;
            m_seen.push_back(dialogSeen(modal));
            m_action(modal);
        });
        m_timer.start();
    }

    int count() const { return m_count; }
    const std::vector<DialogSeen> &seen() const { return m_seen; }
    bool waitForDialogs(int n) const
    {
        return QTest::qWaitFor([&] { return m_count >= n; }, kWaitMs);
    }

    // Actions for the common answers.
    static std::function<void(QWidget *)> press(const QString &buttonText)
    {
        return [buttonText](QWidget *dialog) {
            QAbstractButton *button = buttonWithText(dialog, buttonText);
            ASSERT_NE(button, nullptr) << buttonText.toStdString();
            QTest::mouseClick(button, Qt::LeftButton);
        };
    }
    static std::function<void(QWidget *)> key(Qt::Key key)
    {
        return [key](QWidget *dialog) {
            QWidget *focus = dialog->focusWidget();
            QTest::keyClick(focus ? focus : dialog, key);
        };
    }

private:
    std::function<void(QWidget *)> m_action;
    QTimer m_timer;
    QPointer<QWidget> m_last;
    int m_count = 0;
    std::vector<DialogSeen> m_seen;
};

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_appData.isValid());
        qputenv("APPDATA", m_appData.path().toUtf8());
        QFuture<std::unique_ptr<PresetStore>> loading = PresetStore::load();
        loading.waitForFinished();
        presets = std::make_unique<PresetLibrary>(loading.takeResult());
        controller = std::make_unique<AppController>(fake, [this] { return now; });
    }

    void TearDown() override
    {
        destroyWidgets();
        // Held calls end while the controller can still take their answers; what it reports
        // about them here is no part of any test.
        testing::internal::CaptureStderr();
        fake.dropUnanswered();
        testing::internal::GetCapturedStderr();
        controller.reset();
        qunsetenv("APPIMAGE");
    }

    // The widgets under test go first; they hold references to the controller.
    virtual void destroyWidgets() {}

    // Start-up with the library listing these units.
    void start(const std::vector<UnitInfo> &units)
    {
        QFuture<void> done = controller->connectToLibrary(false);
        fake.starts.back().promise.finish();
        fake.answerList(units);
        ASSERT_TRUE(done.isFinished());
    }

    // Delivers an event and answers the refresh it asks for with these units.
    void deliver(const KtlEvent &event, const std::vector<UnitInfo> &unitsAfter)
    {
        fake.stream->deliver(event);
        fake.answerList(unitsAfter);
    }

    FakeDeviceLibrary fake;
    qint64 now = 0;
    std::unique_ptr<AppController> controller;
    std::unique_ptr<PresetLibrary> presets;

private:
    QTemporaryDir m_appData;
};

// Three units in uuid order; U3's settings have not arrived yet.
inline UnitInfo unitAlpha() { return unitInfo("U1", sampleSettings("Alpha", 8)); }
inline UnitInfo unitBravo() { return unitInfo("U2", sampleSettings("Bravo", 6)); }
inline UnitInfo unitUnread() { return unitInfo("U3", std::nullopt); }

} // namespace ktl::test
