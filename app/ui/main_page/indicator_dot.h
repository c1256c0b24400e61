// A small filled circle whose colour tells a state at a glance, sized from the font.
#pragma once

#include <QColor>
#include <QWidget>

namespace ktl {

class IndicatorDot : public QWidget {
    Q_OBJECT

public:
    explicit IndicatorDot(QWidget *parent = nullptr);

    QColor colour() const { return m_colour; }
    void setColour(const QColor &colour);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_colour;
};

} // namespace ktl
