/*
 * Builds a message widget as a child of a window, sizes it to its text and lets a single-shot
 * timer delete it. showSnackBar() removes earlier bars, then creates, shows and announces the new
 * one. The bar listens to its window and to the part it keeps clear through event filters, and
 * each change it follows runs place(), which works out the geometry from scratch and keeps no
 * earlier position.
 */
#include "snack_bar.h"

#include "labels.h"

#include <QAccessible>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QTimer>

#include <algorithm>

namespace ktl {

namespace {

// Light on the dark window, so that it stands out for the moment it is there.
constexpr QRgb kBackground = 0xFFE8E8E8;
constexpr QRgb kText = 0xFF141517;
constexpr qreal kCornerRadiusInLines = 0.3;
// Distance from the window's bottom edge, and the widest it gets, in text lines.
constexpr qreal kBottomMarginInLines = 1.5;
constexpr int kMaximumWidthInChars = 70;

} // namespace

SnackBar::SnackBar(QWidget *window, const QString &text, int durationMs, const QWidget *keepClear)
    : QWidget(window), m_label(plainLabel(text)), m_timer(new QTimer(this)), m_keepClear(keepClear)
{
    setObjectName(QStringLiteral("snackBar"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(text);
    m_label->setObjectName(QStringLiteral("snackBarText"));
    m_label->setWordWrap(true);
    QPalette textPalette = m_label->palette();
    textPalette.setColor(QPalette::WindowText, QColor::fromRgb(kText));
    m_label->setPalette(textPalette);

    auto *layout = new QHBoxLayout(this);
    const int height = fontMetrics().height();
    layout->setContentsMargins(height, height * 2 / 3, height, height * 2 / 3);
    layout->addWidget(m_label);

    // The timer is a child of the bar, so a bar deleted early takes its countdown with it. On
    // timeout deleteLater() waits for the event loop instead of destroying the bar inside its own
    // timer's signal.
    m_timer->setSingleShot(true);
    m_timer->setInterval(durationMs);
    connect(m_timer, &QTimer::timeout, this, &QObject::deleteLater);
    m_timer->start();
    window->installEventFilter(this);
    // The const_cast is there because installEventFilter() is not const; the bar only reads the
    // part's geometry and visibility.
    if (keepClear)
        const_cast<QWidget *>(keepClear)->installEventFilter(this);
    // Comes last because place() reads the label and the layout's margins set above.
    place();
}

SnackBar *showSnackBar(QWidget *window, const QString &text, int durationMs,
                       const QWidget *keepClear)
{
    // Runs before the new bar exists, so the search cannot find that one. findChildren() returns
    // its own list, which stays intact while the bars in it are deleted.
    for (SnackBar *earlier : window->findChildren<SnackBar *>(Qt::FindDirectChildrenOnly))
        delete earlier;
    auto *bar = new SnackBar(window, text, durationMs, keepClear);
    bar->show();
    bar->raise();
    QAccessibleEvent shown(bar, QAccessible::Alert);
    QAccessible::updateAccessibility(&shown);
    return bar;
}

QString SnackBar::text() const { return m_label->text(); }

// The full interval, not the time left.
int SnackBar::durationMs() const { return m_timer->interval(); }

void SnackBar::place()
{
    const QWidget *window = parentWidget();
    const int line = fontMetrics().height();
    const int margin = qRound(line * kBottomMarginInLines);
    const int widest = std::min(fontMetrics().averageCharWidth() * kMaximumWidthInChars,
                                window->width() - 2 * margin);
    // As wide as the text on one line, up to the widest; longer texts wrap.
    const QMargins margins = layout()->contentsMargins();
    const int natural = m_label->fontMetrics().horizontalAdvance(m_label->text()) + margins.left() +
                        margins.right() + 1;
    // In a very narrow window widest can be zero or negative; the inner max keeps the upper bound
    // from falling below the lower one, which std::clamp requires.
    const int width = std::clamp(natural, 1, std::max(1, widest));
    const int height = m_label->heightForWidth(width - margins.left() - margins.right()) +
                       margins.top() + margins.bottom();
    QRect placed((window->width() - width) / 2, window->height() - margin - height, width, height);
    // A hidden part takes no room. mapTo() needs the part to be a descendant of the window.
    if (m_keepClear && m_keepClear->isVisible()) {
        const QRect clear(m_keepClear->mapTo(window, QPoint(0, 0)), m_keepClear->size());
        if (placed.intersects(clear)) {
            // Below the part, else above it, else along the window's top.
            const int gap = line / 2;
            if (clear.bottom() + gap + height <= window->height())
                placed.moveTop(clear.bottom() + 1 +
                               std::max(gap, (window->height() - clear.bottom() - height) / 2));
            else if (clear.top() - gap - height >= 0)
                placed.moveTop(std::min(clear.top() - gap - height, (clear.top() - height) / 2));
            else
                placed.moveTop(gap);
            placed.moveTop(std::clamp(placed.top(), 0, std::max(0, window->height() - height)));
        }
    }
    setGeometry(placed);
}

bool SnackBar::eventFilter(QObject *watched, QEvent *event)
{
    // Show counts too, since place() ignores the part while it is hidden. The event is passed on
    // and not consumed.
    const bool followed = watched == parentWidget() || (m_keepClear && watched == m_keepClear);
    if (followed && (event->type() == QEvent::Resize || event->type() == QEvent::Move ||
                     event->type() == QEvent::Show))
        place();
    return QWidget::eventFilter(watched, event);
}

void SnackBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgb(kBackground));
    const qreal radius = fontMetrics().height() * kCornerRadiusInLines;
    painter.drawRoundedRect(QRectF(rect()), radius, radius);
}

} // namespace ktl
