// A small ring that spins while something is under way; it only animates while it is shown.
#pragma once

#include <QWidget>

class QVariantAnimation;

namespace ktl {

class BusyRing : public QWidget {
    Q_OBJECT

public:
    explicit BusyRing(QWidget *parent = nullptr);

    QSize sizeHint() const override;
    bool isSpinning() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QVariantAnimation *m_rotation;
};

} // namespace ktl
