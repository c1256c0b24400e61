// A radio button for a text that comes from outside: shown as plain text (an "&" is drawn, never
// a keyboard shortcut) and shortened with "…" when it does not fit, the whole text then being
// its tool tip.
#pragma once

#include <QRadioButton>

namespace ktl {

class PlainRadioButton : public QRadioButton {
    Q_OBJECT

public:
    explicit PlainRadioButton(const QString &text, QWidget *parent = nullptr);

    const QString &plainText() const { return m_plainText; }
    // Whether the text is drawn shortened.
    bool isElided() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QString shownText() const;

    QString m_plainText;
};

} // namespace ktl
