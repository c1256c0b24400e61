// The cross in a dialog's corner that closes it: drawn at any size and pixel ratio in the text
// colour, reachable by Tab and pressed with Space or Enter.
#pragma once

#include <QAbstractButton>

namespace ktl {

class CloseButton : public QAbstractButton {
    Q_OBJECT

public:
    explicit CloseButton(QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
};

} // namespace ktl
