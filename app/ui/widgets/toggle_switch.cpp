/*
 * Draws an on/off switch on top of Qt's checkable button and separates the user's toggles from the
 * owner's. Both kinds end in the button's toggled signal; setValue raises m_settingValue around
 * its own change, and the lambda connected in the constructor forwards the signal only while that
 * flag is down. Size and painting both derive from the font height through focusMargin, which
 * reserves the border the focus ring is drawn in.
 */
#include "toggle_switch.h"

#include "enter_clicks.h"

#include "theme.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyleOption>

namespace ktl {

namespace {

constexpr qreal kOnTrackOpacity = 0.4;
// The track is this much wider than high.
constexpr qreal kAspect = 1.8;
// The thumb's diameter as a share of the track's height.
constexpr qreal kThumbShare = 0.72;
constexpr QRgb kOffTrack = 0xFF474A51;

} // namespace

ToggleSwitch::ToggleSwitch(const QString &accessibleName, QWidget *parent)
    : QAbstractButton(parent), m_on(QColor::fromRgb(kMutedColour)),
      m_offThumb(QColor::fromRgb(kMutedColour))
{
    // Without this the button holds no checked state, so setChecked would change nothing and
    // toggled would never fire.
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(accessibleName);
    connect(this, &QAbstractButton::toggled, this, [this](bool checked) {
        if (!m_settingValue)
            emit changedByUser(checked);
    });
}

void ToggleSwitch::setValue(bool value)
{
    if (isChecked() == value)
        return;
    // toggled fires inside setChecked, so the flag has to be up before that call and down right
    // after it.
    m_settingValue = true;
    setChecked(value);
    m_settingValue = false;
}

void ToggleSwitch::setColours(const QColor &on, const QColor &offThumb)
{
    if (on == m_on && offThumb == m_offThumb)
        return;
    m_on = on;
    m_offThumb = offThumb;
    update();
}

QColor ToggleSwitch::onTrackColour() const
{
    QColor track = m_on;
    track.setAlphaF(kOnTrackOpacity);
    return track;
}

int ToggleSwitch::focusMargin() const { return std::max(2, fontMetrics().height() / 8); }

// With a font height of 20 the margin is 2 and the track 36 by 20, which gives a hint of 40 by 24.
QSize ToggleSwitch::sizeHint() const
{
    const int trackHeight = fontMetrics().height();
    const int margin = focusMargin();
    return QSize(qRound(trackHeight * kAspect) + 2 * margin, trackHeight + 2 * margin);
}

QSize ToggleSwitch::minimumSizeHint() const { return sizeHint(); }

void ToggleSwitch::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int margin = focusMargin();
    const QRectF track = QRectF(rect()).adjusted(margin, margin, -margin, -margin);
    const qreal radius = track.height() / 2;

    painter.setPen(Qt::NoPen);
    painter.setBrush(isChecked() ? onTrackColour() : QColor::fromRgb(kOffTrack));
    painter.drawRoundedRect(track, radius, radius);

    // For a track 20 high the thumb is 14.4 wide and its inset 2.8, the same gap above, below and
    // at the end it rests against.
    const qreal thumb = track.height() * kThumbShare;
    const qreal inset = (track.height() - thumb) / 2;
    const qreal x = isChecked() ? track.right() - inset - thumb : track.left() + inset;
    painter.setBrush(isChecked() ? m_on : m_offThumb);
    painter.drawEllipse(QRectF(x, track.top() + inset, thumb, thumb));

    QStyleOption option;
    option.initFrom(this);
    // Like the style's own focus frames: shown once the keyboard moves the focus.
    if (hasFocus() && (option.state & QStyle::State_KeyboardFocusChange)) {
        // A ring in the text colour: the value colours already carry meaning.
        const qreal width = margin * 0.75;
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(palette().color(QPalette::WindowText), width));
        // Half the pen's width falls outside the path, so the ring's outer edge lands exactly on
        // the widget's border: a margin of 2 gives width 1.5, grow 1.25 and 1.25 + 0.75 = 2.
        const qreal grow = margin - width / 2;
        painter.drawRoundedRect(track.adjusted(-grow, -grow, grow, grow), radius + grow,
                                radius + grow);
    }
}

void ToggleSwitch::keyPressEvent(QKeyEvent *event)
{
    if (!clickOnEnter(this, event))
        QAbstractButton::keyPressEvent(event);
}

} // namespace ktl
