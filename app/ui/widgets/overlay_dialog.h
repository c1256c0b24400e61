// A modal dialog drawn inside the window it belongs to: a dimmed layer over the whole window with
// the dialog's card in the middle. The layer takes every click meant for the window underneath,
// and a click on it outside the card closes the dialog. It follows the window's size, so it stays
// right wherever the window is embedded. Without a window it is an ordinary dialog window.
#pragma once

#include <QDialog>
#include <QPointer>

namespace ktl {

class OverlayDialog : public QDialog {
    Q_OBJECT

public:
    // host: the window to cover (a widget's window()); may be null.
    OverlayDialog(QWidget *host, const QString &title);
    ~OverlayDialog() override;

    // The panel the content goes into; its layout is the subclass's to set.
    QWidget *card() const { return m_card; }
    // The window the dialog covers, or null.
    QWidget *host() const { return m_host; }

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Tab and Shift+Tab go round the card's controls only, never to the window underneath.
    bool focusNextPrevChild(bool next) override;

private:
    bool isOutsideCard(const QPoint &position) const;
    QList<QWidget *> tabChain() const;

    QPointer<QWidget> m_host;
    QWidget *m_card;
    // Where the focus was before the dialog opened; it goes back there on closing.
    QPointer<QWidget> m_focusBefore;
    bool m_pressedOutside = false;
};

} // namespace ktl
