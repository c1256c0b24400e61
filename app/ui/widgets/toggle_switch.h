// An on/off switch drawn as a track with a round thumb, in colours its owner chooses: the colours
// say how the value compares with the unit's. A click, Space, Enter or assistive technology's
// "Toggle" action toggles it; its size follows the font, so it scales with the user's font and
// the screen's DPI.
#pragma once

#include <QAbstractButton>
#include <QColor>

namespace ktl {

class ToggleSwitch : public QAbstractButton {
    Q_OBJECT

public:
    // accessibleName names the switch for screen readers, e.g. "Gain Boost".
    explicit ToggleSwitch(const QString &accessibleName, QWidget *parent = nullptr);

    // Shows value; only the user's own toggles emit changedByUser.
    void setValue(bool value);

    // The thumb's colour when on (the track is the same at 40 % opacity) and when off.
    void setColours(const QColor &on, const QColor &offThumb);
    QColor onColour() const { return m_on; }
    QColor onTrackColour() const;
    QColor offThumbColour() const { return m_offThumb; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // Every toggle that is not the owner's setValue, whichever way it came: a click, a key or
    // an accessibility action, which toggles the switch without any click.
    void changedByUser(bool checked);

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    int focusMargin() const;

    QColor m_on;
    QColor m_offThumb;
    bool m_settingValue = false;
};

} // namespace ktl
