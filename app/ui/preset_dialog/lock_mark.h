// A small padlock drawn in the muted colour: marks what cannot be changed. Drawn at any size and
// pixel ratio.
#pragma once

#include <QWidget>

namespace ktl {

class LockMark : public QWidget {
    Q_OBJECT

public:
    explicit LockMark(QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace ktl
