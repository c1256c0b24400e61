#include "engine_view.h"

#include <QChildEvent>
#include <QMetaObject>

namespace ktl {

EngineView::EngineView(QSize size) { resize(size); }

void EngineView::requestFrame()
{
    if (m_framePending)
        return;
    m_framePending = true;
    // Queued: the module may still be building its page when it puts it in.
    QMetaObject::invokeMethod(this, &EngineView::drawFrame, Qt::QueuedConnection);
}

QWidget *EngineView::page() const
{
    for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (!child->isWindow())
            return child;
    return nullptr;
}

void EngineView::drawFrame()
{
    m_framePending = false;
    QWidget *shown = page();
    if (!shown)
        return; // the page's arrival asks again
    if (m_watchedPage != shown) {
        if (m_watchedPage)
            m_watchedPage->removeEventFilter(this);
        m_watchedPage = shown;
        shown->installEventFilter(this);
    }
    // A hidden view is rendered off screen, so the host can show its window with the page
    // already drawn; a visible one paints into its window at once.
    if (isVisible())
        repaint();
    else
        grab();
    emit frameDrawn();
}

bool EngineView::event(QEvent *event)
{
    if (event->type() == QEvent::ChildAdded &&
        static_cast<QChildEvent *>(event)->child()->isWidgetType())
        requestFrame();
    return QWidget::event(event);
}

bool EngineView::eventFilter(QObject *watched, QEvent *event)
{
    // Frames Qt draws by itself (the window shown, a changed page) count too; the report waits
    // until the whole frame has been painted.
    if (watched == m_watchedPage && event->type() == QEvent::Paint)
        QMetaObject::invokeMethod(this, &EngineView::frameDrawn, Qt::QueuedConnection);
    return QWidget::eventFilter(watched, event);
}

} // namespace ktl
