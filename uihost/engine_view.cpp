#include "engine_view.h"

#include <QChildEvent>
#include <QCoreApplication>
#include <QImage>
#include <QMetaObject>

#ifndef _WIN32
#include <QBackingStore>
#include <QtGui/private/qwindow_p.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23 // Linux 5.14; older kernels refuse it, and the pages fault in
#endif
#endif

namespace ktl {

#ifndef _WIN32
namespace {

// The window's backing store is new shared memory that its first frame fills from corner to
// corner. Asking the kernel for all its pages in one call costs a fraction of taking them one
// fault at a time: about 1,000 faults of 4 KiB for a window of 1100×900. A refusal costs
// nothing: the pages then fault in as they are painted.
void populateBackingStore(QWidget &window)
{
    QBackingStore *store = window.backingStore();
    if (!store)
        return;
    store->resize(window.size());
    store->beginPaint(QRegion());
    const QPaintDevice *device = store->paintDevice();
    if (device && device->devType() == QInternal::Image) {
        const QImage &image = *static_cast<const QImage *>(device);
        static const auto pageSize = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
        const auto begin = reinterpret_cast<std::uintptr_t>(image.constBits());
        const std::uintptr_t first = begin & ~(pageSize - 1);
        const std::uintptr_t end = begin + static_cast<std::uintptr_t>(image.sizeInBytes());
        madvise(reinterpret_cast<void *>(first), end - first, MADV_POPULATE_WRITE);
    }
    store->endPaint();
}

} // namespace
#endif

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
#ifndef _WIN32
    if (isWindow()) {
        // Shown to Qt but not to the window system: the page is laid out and painted into the
        // window's own backing store, and showing the window only has to put that frame on the
        // screen instead of drawing it a second time.
        setAttribute(Qt::WA_DontShowOnScreen);
        show();
        // Each child shown asks for its repaint later; taken now, they join this frame instead
        // of drawing the page again after it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateLater);
        populateBackingStore(*this);
        repaint();
        m_drawnOffScreen = true;
        return;
    }
#endif
    // A view that lives in a window of the host's (Windows) is drawn a strip at a time into
    // one small image: a window-sized image would be new memory that is filled several times
    // over (the window's background, then each opaque page on it), and on start-up its first
    // touch alone costs more than the drawing. The strips lay out, polish and draw every widget
    // all the same, so the frame shown next finds its glyphs and layouts ready.
    constexpr int stripHeight = 64; // logical pixels; measured faster than 32 or 256
    const qreal ratio = devicePixelRatioF();
    QImage strip(QSize(width(), stripHeight) * ratio, QImage::Format_ARGB32_Premultiplied);
    strip.setDevicePixelRatio(ratio);
    for (int top = 0; top < height(); top += stripHeight)
        render(&strip, QPoint(), QRegion(0, top, width(), stripHeight));
}

void EngineView::showDrawn()
{
#ifndef _WIN32
    if (m_drawnOffScreen && isVisible() && testAttribute(Qt::WA_DontShowOnScreen)) {
        m_drawnOffScreen = false;
        setAttribute(Qt::WA_DontShowOnScreen, false);
        // What QWidget::show does for the window system, without the repaint of the whole
        // window that it asks for: the backing store already holds the frame. Widgets that
        // changed since are marked dirty as always and painted before the exposed window is
        // flushed.
        QWindowPrivate::get(windowHandle())->QWindowPrivate::setVisible(true);
        return;
    }
#endif
    show();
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
