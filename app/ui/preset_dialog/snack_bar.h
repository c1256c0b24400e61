// A short message along the bottom of a window that goes away by itself after a while. It shows
// plain text, stays above everything else in the window, follows the window's size and lets
// clicks through to what lies underneath. Given a part of the window to keep clear of (a dialog
// drawn inside it), it sits below that part, else above it, else at the window's top.
#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class QTimer;

namespace ktl {

class SnackBar : public QWidget {
    Q_OBJECT

public:
    // Starts the countdown; showSnackBar() puts it on screen.
    SnackBar(QWidget *window, const QString &text, int durationMs,
             const QWidget *keepClear = nullptr);

    QString text() const;
    int durationMs() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();

    QLabel *m_label;
    QTimer *m_timer;
    QPointer<const QWidget> m_keepClear;
};

// Shows the message in the window for durationMs, replacing any message still shown there.
SnackBar *showSnackBar(QWidget *window, const QString &text, int durationMs,
                       const QWidget *keepClear = nullptr);

} // namespace ktl
