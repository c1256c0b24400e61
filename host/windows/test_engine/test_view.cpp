/*
 * Renders each frame into a memory bitmap and copies that bitmap to the window when it is painted.
 * Frame requests arrive as posted messages and resizes as WM_SIZE; both lead to drawFrame(), which
 * first asks whether the gate event lets frames through. While the gate is shut, a timer polls it
 * and draws the held frame once it opens. A finished frame is logged, the window is invalidated so
 * that paint() copies it, and the engine is told last. Window messages find their object through
 * the window's user data, which is set after creation and cleared before destruction.
 */
#include "test_view.h"

#include "engine_log.h"
#include "test_engine.h"
#include "test_engine_protocol.h"

#include <string>

namespace ktl::test_engine {
namespace {

constexpr UINT kDrawFrameMessage = WM_APP + 1;
constexpr UINT_PTR kGateTimer = 1;
constexpr UINT kGatePollMs = 20;
constexpr COLORREF kBackground = RGB(0x15, 0x19, 0x1E);
constexpr COLORREF kText = RGB(0xFF, 0xFF, 0xFF);

void registerViewClass()
{
    // The static initializer runs once per process, however many views are created. Its result is
    // dropped because a missing class makes CreateWindowExW fail in create().
    static const bool registered = [] {
        WNDCLASSW viewClass{};
        // Creation messages go to the default procedure; create() installs windowProcedure only
        // once the object is attached.
        viewClass.lpfnWndProc = DefWindowProcW;
        viewClass.hInstance = GetModuleHandleW(nullptr);
        viewClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        viewClass.lpszClassName = kViewClassName;
        return RegisterClassW(&viewClass) != 0;
    }();
    (void)registered;
}

// What the tests cannot read from another process under Wine: the class of the window the
// view was embedded in.
void logHostWindowClass(HWND view)
{
    HWND host = GetAncestor(view, GA_ROOT);
    if (!host || host == view)
        return;
    const auto classValue = [host](int index) { return GetClassLongPtrW(host, index); };
    const HICON programIcon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(101));
    // Comparing handles works because LoadIconW and LoadCursorW give shared handles for the same
    // resource. Without the programIcon test, a missing icon would equal a class that has none and
    // log 1.
    logLine("host_class style=" + std::to_string(classValue(GCL_STYLE)) + " icon101=" +
            std::to_string(programIcon &&
                           classValue(GCLP_HICON) == reinterpret_cast<ULONG_PTR>(programIcon)) +
            " arrow=" +
            std::to_string(classValue(GCLP_HCURSOR) ==
                           reinterpret_cast<ULONG_PTR>(LoadCursorW(nullptr, IDC_ARROW))) +
            " brush=" + std::to_string(classValue(GCLP_HBRBACKGROUND)) +
            " menu=" + std::to_string(classValue(GCLP_MENUNAME)) +
            " extra=" + std::to_string(classValue(GCL_CBCLSEXTRA)) + "," +
            std::to_string(classValue(GCL_CBWNDEXTRA)));
}

} // namespace

std::unique_ptr<TestView> TestView::create(int width, int height, TestEngine &engine)
{
    registerViewClass();
    // Owned from the start, so a failed window creation frees the object; its destructor then
    // skips the null handles.
    std::unique_ptr<TestView> view(new TestView(engine));
    view->m_window =
        CreateWindowExW(0, kViewClassName, L"", WS_CHILD | WS_VISIBLE, 0, 0, width, height,
                        HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!view->m_window)
        return nullptr;
    SetWindowLongPtrW(view->m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(view.get()));
    SetWindowLongPtrW(view->m_window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(windowProcedure));
    return view;
}

TestView::~TestView()
{
    if (m_window) {
        // Detached first, so that the messages DestroyWindow sends reach the default procedure and
        // not an object being destroyed.
        SetWindowLongPtrW(m_window, GWLP_USERDATA, 0);
        DestroyWindow(m_window);
    }
    if (m_frameDc) {
        // GDI does not delete a bitmap that is still selected into a device context, so the
        // original one goes back in before m_frame is deleted.
        SelectObject(m_frameDc, m_previousBitmap);
        DeleteDC(m_frameDc);
    }
    if (m_frame)
        DeleteObject(m_frame);
}

void TestView::requestFrame() { PostMessageW(m_window, kDrawFrameMessage, 0, 0); }

LRESULT CALLBACK TestView::windowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (auto *view = reinterpret_cast<TestView *>(GetWindowLongPtrW(window, GWLP_USERDATA)))
        return view->handleMessage(message, wparam, lparam);
    return DefWindowProcW(window, message, wparam, lparam);
}

LRESULT TestView::handleMessage(UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case kDrawFrameMessage:
        drawFrame();
        return 0;
    case WM_TIMER:
        if (wparam == kGateTimer && frameGateOpen()) {
            // Stopped before drawing, since a timer repeats until it is killed.
            KillTimer(m_window, kGateTimer);
            drawFrame();
        }
        return 0;
    case WM_SIZE:
        // A resized view gets a frame of its new size at once, as an engine's would.
        drawFrame();
        return 0;
    case WM_ERASEBKGND:
        // Claims the erase as done: the frame covers the client area, and erasing first would only
        // flicker.
        return 1;
    case WM_PAINT:
        paint();
        return 0;
    case kSimulateDpiChangeMessage:
        simulateDpiChange(wparam, lparam);
        return 0;
    default:
        return DefWindowProcW(m_window, message, wparam, lparam);
    }
}

// With no event named, or none that can be opened, frames are not held back. The event must be
// manual-reset: a timer tick tests it and drawFrame() tests it again, and a successful wait would
// consume an auto-reset signal.
bool TestView::frameGateOpen()
{
    const std::wstring name = widen(environmentValue(kFirstFrameEventVariable));
    if (name.empty())
        return true;
    HANDLE gate = OpenEventW(SYNCHRONIZE, FALSE, name.c_str());
    if (!gate)
        return true;
    const bool open = WaitForSingleObject(gate, 0) == WAIT_OBJECT_0;
    CloseHandle(gate);
    return open;
}

void TestView::drawFrame()
{
    if (!frameGateOpen()) {
        // Logged once per hold, not for every request that arrives meanwhile.
        if (!m_waitingForGate)
            logLine("frame_held");
        m_waitingForGate = true;
        // Setting a timer with the same window and id replaces it, so repeated requests leave one
        // timer running.
        SetTimer(m_window, kGateTimer, kGatePollMs, nullptr);
        return;
    }
    m_waitingForGate = false;
    RECT area{};
    GetClientRect(m_window, &area);
    const SIZE size{area.right, area.bottom};
    // An empty client area gives no frame: nothing is counted or logged, and the engine is not
    // told.
    if (size.cx <= 0 || size.cy <= 0)
        return;
    if (!m_frameDc)
        m_frameDc = CreateCompatibleDC(nullptr);
    if (!m_frame || size.cx != m_frameSize.cx || size.cy != m_frameSize.cy) {
        BITMAPINFO info{};
        // The negative height makes the bitmap top-down, with its first row at the top.
        info.bmiHeader = {
            sizeof(BITMAPINFOHEADER), size.cx, -size.cy, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void *bits = nullptr;
        HBITMAP frame = CreateDIBSection(m_frameDc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        if (!frame)
            return;
        // Selecting the new bitmap releases the old one, which can then be deleted. Only the first
        // selection returns the context's original bitmap, which the destructor needs.
        HGDIOBJ previous = SelectObject(m_frameDc, frame);
        if (m_frame)
            DeleteObject(m_frame);
        else
            m_previousBitmap = previous;
        m_frame = frame;
        m_frameSize = size;
    }

    HBRUSH background = CreateSolidBrush(kBackground);
    FillRect(m_frameDc, &area, background);
    DeleteObject(background);
    wchar_t text[256] = L"";
    // The label is read anew for each frame and cut to 255 characters; a text set later shows in
    // the next frame.
    GetWindowTextW(m_window, text, 256);
    SetBkMode(m_frameDc, TRANSPARENT);
    SetTextColor(m_frameDc, kText);
    DrawTextW(m_frameDc, text, -1, &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE);

    // At creation the view still has the message-only parent, so the host's class is looked up
    // with the first frame.
    if (++m_frameCount == 1)
        logHostWindowClass(m_window);
    logLine("frame " + std::to_string(m_frameCount) + " " + std::to_string(size.cx) + "x" +
            std::to_string(size.cy));
    InvalidateRect(m_window, nullptr, FALSE);
    m_engine.frameDrawn();
}

void TestView::paint()
{
    // BeginPaint and EndPaint run even without a frame, because they validate the window;
    // otherwise WM_PAINT would keep coming.
    PAINTSTRUCT painting;
    HDC dc = BeginPaint(m_window, &painting);
    if (m_frame)
        BitBlt(dc, 0, 0, m_frameSize.cx, m_frameSize.cy, m_frameDc, 0, 0, SRCCOPY);
    EndPaint(m_window, &painting);
}

void TestView::simulateDpiChange(WPARAM wparam, LPARAM lparam)
{
    const int x = LOWORD(wparam);
    const int y = HIWORD(wparam);
    // For x 100, y 50, width 800 and height 600 this gives left 100, top 50, right 900, bottom
    // 650. SendMessageW returns only after the message is handled, so the local rectangle outlives
    // its use.
    RECT suggested{x, y, x + LOWORD(lparam), y + HIWORD(lparam)};
    SendMessageW(GetAncestor(m_window, GA_ROOT), WM_DPICHANGED,
                 MAKEWPARAM(kSimulatedDpi, kSimulatedDpi), reinterpret_cast<LPARAM>(&suggested));
}

} // namespace ktl::test_engine
