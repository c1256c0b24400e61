#include "engine_view.h"

#include <QChildEvent>
#include <QImage>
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
        drawHidden();
    emit frameDrawn();
}

void EngineView::drawHidden()
{
    // Drawn a strip at a time into one small image: a window-sized image would be new memory
    // that is filled several times over (the window's background, then each opaque page on
    // it), and on start-up its first touch alone costs more than the drawing. The strips lay
    // out, polish and draw every widget all the same, so the frame shown next finds its glyphs
    // and layouts ready.
    constexpr int stripHeight = 64; // logical pixels; measured faster than 32 or 256
    const qreal ratio = devicePixelRatioF();
    QImage strip(QSize(width(), stripHeight) * ratio, QImage::Format_ARGB32_Premultiplied);
    strip.setDevicePixelRatio(ratio);
    for (int top = 0; top < height(); top += stripHeight)
        render(&strip, QPoint(), QRegion(0, top, width(), stripHeight));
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
