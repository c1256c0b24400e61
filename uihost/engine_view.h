// The view the application module puts its page into. It draws a frame as soon as a page is in
// it and whenever a redraw is asked for, also while it is hidden, and reports every frame that
// shows the page.
#pragma once

#include <QPointer>
#include <QSize>
#include <QWidget>

namespace ktl {

class EngineView : public QWidget {
    Q_OBJECT

public:
    explicit EngineView(QSize size);

    // Draws a frame soon, once a page is in the view.
    void requestFrame();

    // Shows the view; a frame drawn while it was hidden is shown as it was drawn.
    void showDrawn();

signals:
    void frameDrawn();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *page() const;
    void drawFrame();
    void drawHidden();

    QPointer<QWidget> m_watchedPage;
    bool m_framePending = false;
    bool m_drawnOffScreen = false;
};

} // namespace ktl
