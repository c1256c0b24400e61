#include "button_bar.h"

#include "bar_icons.h"
#include "busy_ring.h"
#include "enter_clicks.h"
#include "labels.h"
#include "refresh_gate.h"
#include "unit_roster.h"
#include "write_batch.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace ktl {

namespace {

constexpr qreal kIconScale = 1.6;

} // namespace

ButtonBar::ButtonBar(const UnitRoster &roster, const WriteBatch &batch, QWidget *parent)
    : QWidget(parent), m_roster(roster), m_batch(batch)
{
    setObjectName("buttonBar");
    m_presets = addButton(tr("Presets"), starIcon(), "presetsButton");
    m_read = addButton(tr("Read KTL"), downloadIcon(), "readButton");
    m_write = addButton(tr("Write KTL"), uploadIcon(), "writeButton");
    m_writing = writingIndicator();
    m_writeSlot = new QStackedWidget;
    m_writeSlot->addWidget(m_write);
    m_writeSlot->addWidget(m_writing);

    auto *layout = new QHBoxLayout(this);
    // The same stretch for all three keeps them equally wide at any window width.
    layout->addWidget(m_presets, 1);
    layout->addWidget(m_read, 1);
    layout->addWidget(m_writeSlot, 1);

    connect(m_presets, &QToolButton::clicked, this, &ButtonBar::presetsPressed);
    connect(m_read, &QToolButton::clicked, this, &ButtonBar::readPressed);
    connect(m_write, &QToolButton::clicked, this, &ButtonBar::writePressed);
    new RefreshGate(
        {&m_roster, &m_batch}, [this] { refresh(); }, this);
    // Checked once the change is complete: a closing dialog moves the focus more than once.
    connect(qApp, &QApplication::focusChanged, this, [this] {
        if (m_returnFocus)
            QTimer::singleShot(0, this, &ButtonBar::settleReturnFocus);
    });
    refresh();
}

QToolButton *ButtonBar::addButton(const QString &label, const QIcon &icon, const char *name)
{
    auto *button = new QToolButton;
    button->setObjectName(name);
    button->setText(label);
    button->setAccessibleName(label);
    button->setIcon(icon);
    const int side = qRound(fontMetrics().height() * kIconScale);
    button->setIconSize(QSize(side, side));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->setFocusPolicy(Qt::StrongFocus);
    button->installEventFilter(this);
    return button;
}

QWidget *ButtonBar::writingIndicator()
{
    auto *indicator = new QWidget;
    indicator->setObjectName("writingIndicator");
    indicator->setAccessibleName(tr("Writing…"));
    indicator->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *layout = new QVBoxLayout(indicator);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *ring = new BusyRing;
    ring->setObjectName("writingRing");
    layout->addWidget(ring, 0, Qt::AlignHCenter | Qt::AlignBottom);
    QLabel *label = plainLabel(tr("Writing…"));
    label->setObjectName("writingLabel");
    layout->addWidget(label, 0, Qt::AlignHCenter | Qt::AlignTop);
    return indicator;
}

bool ButtonBar::eventFilter(QObject *watched, QEvent *event)
{
    // QToolButton answers Space only; Enter presses every other control of the page too.
    if (event->type() == QEvent::KeyPress) {
        for (QToolButton *button : {m_presets, m_read, m_write})
            if (watched == button)
                return clickOnEnter(button, static_cast<QKeyEvent *>(event));
    }
    return QWidget::eventFilter(watched, event);
}

void ButtonBar::refresh()
{
    // The window's focus child, not hasFocus(): just after a dialog over the window has closed,
    // the window may not be active again yet.
    const bool writeHadFocus = window()->focusWidget() == m_write;
    const bool hasSettings = m_roster.hasUnitSettings();
    m_read->setEnabled(hasSettings);
    // Also while a write call is unanswered, so that one press never sends twice.
    m_write->setEnabled(hasSettings && !m_batch.isCallOutstanding());
    m_writeSlot->setCurrentWidget(m_batch.pendingWrites().empty() ? m_write : m_writing);
    followWriteFocus(writeHadFocus);
}

void ButtonBar::followWriteFocus(bool hadFocus)
{
    // A disabled or hidden button loses the focus to the next control, possibly far up the
    // page. Once the button is back, the focus returns to it, unless the user has moved it.
    const bool available = m_write->isEnabled() && m_writeSlot->currentWidget() == m_write;
    if (hadFocus && !available) {
        m_returnFocus = true;
        m_focusWhileAway = window()->focusWidget();
    } else if (available && m_returnFocus) {
        settleReturnFocus();
    }
}

bool ButtonBar::dialogOpen() const
{
    const QList<QDialog *> dialogs = window()->findChildren<QDialog *>();
    return std::any_of(dialogs.begin(), dialogs.end(), [](QDialog *d) { return d->isVisible(); });
}

void ButtonBar::settleReturnFocus()
{
    // A dialog over the window (the write's result, which may open before the button is back)
    // takes the focus and gives it back where it found it when it closes.
    if (!m_returnFocus || dialogOpen())
        return;
    if (window()->focusWidget() != m_focusWhileAway.data()) {
        m_returnFocus = false; // the user moved it
        return;
    }
    if (m_write->isEnabled() && m_writeSlot->currentWidget() == m_write) {
        m_returnFocus = false;
        m_write->setFocus(Qt::OtherFocusReason);
    }
}

} // namespace ktl
