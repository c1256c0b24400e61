// The selected unit's name as a button: it reads like the other values of the panel, and a
// click, Space or Enter asks for a new name. The name is drawn as plain text, and characters
// such as "&" never become keyboard shortcuts.
#pragma once

#include <QAbstractButton>

namespace ktl {

class NameButton : public QAbstractButton {
    Q_OBJECT

public:
    explicit NameButton(QWidget *parent = nullptr);

    const QString &name() const { return m_name; }
    void setName(const QString &name);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QMargins padding() const;

    QString m_name;
};

} // namespace ktl
