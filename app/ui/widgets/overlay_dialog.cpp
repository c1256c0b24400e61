#include "overlay_dialog.h"

#include "held_enter_guard.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace ktl {

namespace {

// Dims the window underneath without hiding what it shows.
constexpr QRgb kScrimColour = 0xA0000000;
// The space kept free around the card, in text lines.
constexpr int kMarginInLines = 2;
constexpr qreal kCornerRadiusInLines = 0.5;

// An unchecked radio button of a group that has a checked one: Tab goes to the checked button
// of a group only, and the arrow keys move within it.
bool isPassedOverByTab(const QWidget *widget)
{
    const auto *button = qobject_cast<const QAbstractButton *>(widget);
    if (!button || !button->isCheckable() || button->isChecked())
        return false;
    if (const QButtonGroup *group = button->group())
        return group->exclusive() && group->checkedButton() != nullptr;
    return false;
}

} // namespace

OverlayDialog::OverlayDialog(QWidget *host, const QString &title)
    : QDialog(host), m_host(host), m_card(new QWidget)
{
    setWindowTitle(title);
    setAccessibleName(title);
    setModal(true);
    new HeldEnterGuard(this);
    m_card->setObjectName(QStringLiteral("card"));

    auto *layout = new QGridLayout(this);
    if (!m_host) {
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_card, 0, 0);
        return;
    }
    // A part of the host window rather than a window of its own.
    setWindowFlags(Qt::Widget);
    // A right click on the dimmed layer must not reach the window underneath.
    setContextMenuPolicy(Qt::PreventContextMenu);
    // The window's focus child, which it has also while another window is active.
    m_focusBefore = m_host->focusWidget();
    const int margin = fontMetrics().height() * kMarginInLines;
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setRowStretch(0, 1);
    layout->setRowStretch(2, 1);
    layout->setColumnStretch(0, 1);
    layout->setColumnStretch(2, 1);
    layout->addWidget(m_card, 1, 1);
    m_host->installEventFilter(this);
    setGeometry(m_host->rect());
}

OverlayDialog::~OverlayDialog()
{
    if (m_host)
        m_host->removeEventFilter(this);
}

void OverlayDialog::done(int result)
{
    QDialog::done(result);
    if (m_focusBefore)
        m_focusBefore->setFocus(Qt::OtherFocusReason);
}

void OverlayDialog::showEvent(QShowEvent *event)
{
    if (m_host) {
        setGeometry(m_host->rect());
        raise();
    }
    QDialog::showEvent(event);
    if (!m_host)
        return;
    // A window gives the focus to its chosen control when it opens; inside the host the dialog
    // does so itself, or the focus would stay on the control underneath that opened it.
    QWidget *chosen = focusWidget();
    if (chosen && m_card->isAncestorOf(chosen))
        chosen->setFocus(Qt::OtherFocusReason);
    else if (!m_card->isAncestorOf(QApplication::focusWidget()))
        focusNextPrevChild(true);
}

void OverlayDialog::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QColor cardColour = palette().color(QPalette::AlternateBase);
    if (!m_host) {
        painter.fillRect(rect(), cardColour);
        return;
    }
    painter.fillRect(rect(), QColor::fromRgba(kScrimColour));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(palette().color(QPalette::Light), 1.0));
    painter.setBrush(cardColour);
    const qreal radius = fontMetrics().height() * kCornerRadiusInLines;
    painter.drawRoundedRect(QRectF(m_card->geometry()).adjusted(0.5, 0.5, -0.5, -0.5), radius,
                            radius);
}

bool OverlayDialog::isOutsideCard(const QPoint &position) const
{
    return m_host && !m_card->geometry().contains(position);
}

void OverlayDialog::mousePressEvent(QMouseEvent *event)
{
    // Taken here, so that nothing of the window underneath reacts.
    event->accept();
    m_pressedOutside =
        event->button() == Qt::LeftButton && isOutsideCard(event->position().toPoint());
}

void OverlayDialog::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    const bool clickedOutside = m_pressedOutside && event->button() == Qt::LeftButton &&
                                isOutsideCard(event->position().toPoint());
    m_pressedOutside = false;
    if (clickedOutside)
        reject();
}

void OverlayDialog::wheelEvent(QWheelEvent *event) { event->accept(); }

void OverlayDialog::keyPressEvent(QKeyEvent *event)
{
    QDialog::keyPressEvent(event);
    // Keys nothing in the card wanted stop here rather than reach the window underneath.
    if (m_host)
        event->accept();
}

bool OverlayDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_host && event->type() == QEvent::Resize)
        setGeometry(m_host->rect());
    return QDialog::eventFilter(watched, event);
}

QList<QWidget *> OverlayDialog::tabChain() const
{
    QList<QWidget *> chain;
    // A widget with a focus proxy (a spin box's line edit) is reached through the proxy.
    for (QWidget *w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        if (isAncestorOf(w) && w->isVisibleTo(this) && w->isEnabled() &&
            (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() && !isPassedOverByTab(w))
            chain.append(w);
    }
    return chain;
}

bool OverlayDialog::focusNextPrevChild(bool next)
{
    const QList<QWidget *> chain = tabChain();
    if (chain.isEmpty())
        return false;
    const qsizetype count = chain.size();
    // The dialog's own focus child when the window is not the active one (no application focus).
    QWidget *focused = QApplication::focusWidget();
    if (!focused || !isAncestorOf(focused))
        focused = focusWidget();
    const qsizetype current = chain.indexOf(focused);
    qsizetype target = 0;
    if (current < 0)
        target = next ? 0 : count - 1;
    else
        target = (current + (next ? 1 : count - 1)) % count;
    chain[target]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

} // namespace ktl
