// The main window: title, class, place and size per DPI, hidden until the first frame, the
// engine's view filling it, the messages the host handles, and the exit code on close.
#include "driver_support.h"
#include "host_process.h"
#include "scenarios.h"
#include "test_engine_protocol.h"

#include <cstdlib>

namespace ktl::wine_test {
namespace {

using namespace ktl::test_engine;

// The test creates the event under this name and hands the same name to the engine in
// kFirstFrameEventVariable, so both sides mean one event.
constexpr const wchar_t *kGateName = L"ktl_wine_test_first_frame";

// One table row: the exact window rectangle for one DPI. The rows follow from 10, 10, 1100 and 900
// at 96 DPI, scaled by dpi / 96 with fractions dropped: at 104 DPI the width 1191.67 becomes 1191,
// and at 120 DPI the origin 12.5 becomes 12.
struct DpiRow {
    unsigned dpi;
    // Screen coordinates with right and bottom as edges, hence written as origin plus size.
    RECT rect;
};

// Where the window must be, from the table of the window's placement per DPI.
const DpiRow kDpiRows[] = {
    {96, {10, 10, 10 + 1100, 10 + 900}},
    // 900 at 104 DPI is 975 (974.999… in floating point).
    {104, {10, 10, 10 + 1191, 10 + 975}},
    {120, {12, 12, 12 + 1375, 12 + 1125}},
    {144, {15, 15, 15 + 1650, 15 + 1350}},
    // 2200 x 1800 does not fit the tests' 2560 x 1600 screen: as tall as its work area.
    {192, {20, 0, 20 + 2200, 0 + 1600}},
};

// Finds a row by exact DPI, with no scaling between rows; a DPI outside the table gives nullptr.
// The pointer goes into the constant table and stays valid.
const RECT *expectedRect(unsigned dpi)
{
    for (const DpiRow &row : kDpiRows) {
        if (row.dpi == dpi)
            return &row.rect;
    }
    return nullptr;
}

// Takes the DPI from the first "monitor_dpi " line of the engine's log. Without such a line the
// result is 0, which has no table row, so checkPlacement stops at its first requirement.
unsigned reportedDpi(const std::vector<std::string> &log)
{
    for (const std::string &line : log) {
        // The 12 skips the prefix, whose length with its trailing space is 12; change both
        // together.
        if (line.starts_with("monitor_dpi "))
            return static_cast<unsigned>(std::strtoul(line.c_str() + 12, nullptr, 10));
    }
    return 0;
}

// Compares two rectangles in screen coordinates. A missing child gives false instead of an error,
// so the function can be polled while the view is still being made or resized.
bool childFillsClientArea(HWND window)
{
    HWND child = findChild(window);
    return child && sameRect(windowRect(child), clientRectOnScreen(window));
}

// Goes through start, existence and visibility in that order, as each step needs the one before.
// On nullptr the caller must not use the window.
HWND waitForVisibleWindow(Checker &checker, const HostProcess &host)
{
    if (!checker.require(host.started(), "MorvelKTL.exe starts"))
        return nullptr;
    HWND window = host.waitForWindow();
    if (!checker.require(window != nullptr, "the host window exists"))
        return nullptr;
    if (!checker.require(waitUntil([&] { return IsWindowVisible(window) != FALSE; }),
                         "the window becomes visible"))
        return nullptr;
    return window;
}

// Ends a run that is still open. The message is posted, not sent, so the test is not held inside
// the window's close handling and waits with a limit instead. Exit code and log are read only
// after the process has ended, when both are final.
void closeAndExpectExitZero(Checker &checker, HostProcess &host, HWND window)
{
    PostMessageW(window, WM_CLOSE, 0, 0);
    if (!checker.require(host.waitForExit(kWaitLimitMs), "the process ends after WM_CLOSE"))
        return;
    checker.check(host.exitCode() == 0,
                  "exit code after close is 0, got " + std::to_string(host.exitCode()));
    checker.check(lineIndex(host.log(), "view_controller_destroy") >= 0,
                  "closing the window destroys the view controller");
}

// Demands the exact rectangle, without tolerance. The DPI is passed in by the caller, and one
// without a table row fails the requirement before any comparison.
void checkPlacement(Checker &checker, HWND window, unsigned dpi, const std::string &how)
{
    const RECT *expected = expectedRect(dpi);
    if (!checker.require(expected != nullptr, how + ": a table row for DPI " + std::to_string(dpi)))
        return;
    checker.check(sameRect(windowRect(window), *expected),
                  how + ": at DPI " + std::to_string(dpi) + " the window is at " +
                      describe(*expected) + ", got " + describe(windowRect(window)));
}

void checkWindowClass(Checker &checker, HWND window, const std::vector<std::string> &log)
{
    checker.check(className(window) == kHostWindowClass, "window class name");
    // Logged by the engine from inside the program: Wine gives other processes no class icon.
    const std::string expected = "host_class style=" + std::to_string(CS_HREDRAW | CS_VREDRAW) +
                                 " icon101=1 arrow=1 brush=0 menu=0 extra=0,0";
    // The two redraw flags are 2 and 1, so the text looked for begins "host_class style=3".
    checker.check(lineIndex(log, expected) >= 0,
                  "the class has horizontal and vertical redraw, the program's icon 101, the "
                  "arrow cursor, no brush, no menu and no extra bytes");
    const LONG style = GetWindowLongW(window, GWL_STYLE);
    // WS_OVERLAPPEDWINDOW is a group of bits. Comparing the masked value with the whole group
    // requires all of them, where a plain nonzero test would accept one; other bits such as
    // WS_VISIBLE are ignored.
    checker.check((style & WS_OVERLAPPEDWINDOW) == WS_OVERLAPPEDWINDOW,
                  "the window is an overlapped window with sizing border and boxes");
    // The system itself adds WS_EX_WINDOWEDGE to windows with a sizing border, so that bit alone
    // is accepted too.
    checker.check(GetWindowLongW(window, GWL_EXSTYLE) == 0 ||
                      GetWindowLongW(window, GWL_EXSTYLE) == WS_EX_WINDOWEDGE,
                  "no extended styles of the program's own");
}

} // namespace

// Holds the engine's first frame with an event, checks the window while it is still hidden, then
// sets the event and checks order, placement, focus and arguments on the same process.
bool firstFrameScenario(const Paths &paths)
{
    Checker checker;
    // Created unset and before the process starts, so the first frame can be held from the
    // beginning. It is a manual-reset event: once set it stays set, and later waits on it pass as
    // well.
    HANDLE gate = CreateEventW(nullptr, TRUE, FALSE, kGateName);
    // Quoted and non-ASCII arguments, and an unpaired surrogate that arrives as an empty text.
    HostProcess host({paths.host,
                      L"--flag \"two words\" na\u00efve\u2603 \xD800 last",
                      {{kFirstFrameEventVariable, kGateName}}});
    if (!checker.require(host.started(), "MorvelKTL.exe starts"))
        return false;
    HWND window = host.waitForWindow();
    if (!checker.require(window != nullptr, "the host window exists"))
        return false;
    // Without this wait the checks for a hidden window could pass merely because the program had
    // not got as far as asking for a frame.
    checker.require(waitUntil([&] { return lineIndex(host.log(), "frame_held") >= 0; }),
                    "the engine was asked for a frame");
    checker.check(!IsWindowVisible(window), "the window stays hidden before the first frame");
    checker.check(!hasLineStarting(host.log(), "frame "), "no frame was drawn yet");
    checker.check(windowText(window) == L"Morvel KTL", "title is Morvel KTL");

    SetEvent(gate);
    checker.check(waitUntil([&] { return IsWindowVisible(window) != FALSE; }),
                  "the window becomes visible after the first frame");
    // One copy of the log serves the checks below, so the line positions compared come from the
    // same list.
    const std::vector<std::string> log = host.log();
    // The expected size is measured from the live window: a client area of 1000 by 800 would need
    // "frame 1 1000x800".
    const int frame = lineIndex(
        log, "frame 1 " + [&] {
            const RECT client = clientRectOnScreen(window);
            return std::to_string(client.right - client.left) + "x" +
                   std::to_string(client.bottom - client.top);
        }());
    const int callback = lineIndex(log, "next_frame_callback");
    // A missing line has a negative index, so this also proves that the callback line exists.
    checker.check(frame >= 0 && callback > frame,
                  "the first frame, of the client area's size, comes before the callback");
    checkWindowClass(checker, window, log);
    checkPlacement(checker, window, reportedDpi(log), "placement at the DPI Wine reports");
    // Checked separately because the placement check above accepts whichever table DPI was
    // reported.
    checker.check(reportedDpi(log) == 96, "Wine reports 96 DPI without LogPixels");
    checker.check(childFillsClientArea(window), "the engine's view fills the client area");
    checker.check(findChild(window) && className(findChild(window)) == kViewClassName,
                  "the view is the window's child");
    // GetFocus would tell only about the test's own thread, so the window's thread is asked.
    // cbSize must be set before the call.
    GUITHREADINFO thread{};
    thread.cbSize = sizeof thread;
    checker.check(GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &thread) &&
                      thread.hwndFocus == findChild(window),
                  "the view has the keyboard focus");

    checker.check(lineIndex(log, "engine_create assets=data\\uihost_assets icu=data\\icudtl.dat "
                                 "module=data\\app.so entrypoint=(default)") >= 0,
                  "the engine project has the data folder's paths and the default entry");
    // The expected texts are UTF-8 and without the command line's quotes. The lone surrogate
    // becomes an empty text but keeps its place, so "last" stays at index 4.
    const char *arguments[] = {"--flag", "two words",
                               "na\xc3\xaf"
                               "ve\xe2\x98\x83",
                               "", "last"};
    for (int i = 0; i < 5; ++i) {
        checker.check(lineIndex(log, "app_argument " + std::to_string(i) + " " + arguments[i]) >= 0,
                      "the module receives argument " + std::to_string(i) + " '" + arguments[i] +
                          "'");
    }
    // Catches surplus arguments, which the loop over indexes 0 to 4 would not notice.
    checker.check(lineIndex(log, "app_main arguments=5") >= 0, "the module gets five arguments");
    closeAndExpectExitZero(checker, host, window);
    checker.check(!IsWindow(window), "the window is gone");
    CloseHandle(gate);
    return checker.passed();
}

bool dpiScenario(const Paths &paths)
{
    Checker checker;
    for (const wchar_t *dpi : {L"104", L"120", L"144", L"192"}) {
        HostProcess host({paths.host, L"", {{kDpiVariable, dpi}}, std::wstring(L"dpi") + dpi});
        HWND window = waitForVisibleWindow(checker, host);
        if (!window)
            return false;
        checkPlacement(checker, window, reportedDpi(host.log()), "DPI reported by the engine");
        checker.check(childFillsClientArea(window), "the view fills the client area");
        closeAndExpectExitZero(checker, host, window);
    }

    // The same through Wine's own DPI setting.
    const wchar_t *desktop = L"Control Panel\\Desktop";
    setUserDword(desktop, L"LogPixels", 144);
    {
        HostProcess host({paths.host, L"", {}, L"logpixels"});
        HWND window = waitForVisibleWindow(checker, host);
        if (window) {
            checker.check(reportedDpi(host.log()) == 144, "LogPixels 144 is the monitor's DPI");
            checkPlacement(checker, window, 144, "LogPixels 144");
            closeAndExpectExitZero(checker, host, window);
        }
    }
    setUserDword(desktop, L"LogPixels", -1);
    return checker.passed();
}

// Uses two processes: one whose host handles the messages itself, and one whose engine claims
// WM_FONTCHANGE first.
bool childAndMessagesScenario(const Paths &paths)
{
    Checker checker;
    {
        HostProcess host({paths.host, L"", {}, L"messages"});
        HWND window = waitForVisibleWindow(checker, host);
        if (!window)
            return false;

        // 800 by 600 is the outer size, not the client area; SWP_NOMOVE makes the two zeros for
        // the position irrelevant.
        SetWindowPos(window, nullptr, 0, 0, 800, 600, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        checker.check(waitUntil([&] {
                          const RECT r = windowRect(window);
                          return r.right - r.left == 800 && r.bottom - r.top == 600 &&
                                 childFillsClientArea(window);
                      }),
                      "after a resize the view fills the new client area");
        const RECT client = clientRectOnScreen(window);
        // The order matters: a line starting with "frame " proves the log is not empty before
        // back() is used. The newest line must then end in the new client size.
        checker.check(waitUntil([&] {
                          return hasLineStarting(host.log(), "frame ") &&
                                 host.log().back().ends_with(
                                     " " + std::to_string(client.right - client.left) + "x" +
                                     std::to_string(client.bottom - client.top));
                      }),
                      "the engine draws a frame of the new size");

        // Moving to a monitor of another DPI: the system suggests a rectangle.
        PostMessageW(findChild(window), kSimulateDpiChangeMessage, MAKEWPARAM(40, 50),
                     MAKELPARAM(1000, 700));
        // Position 40, 50 plus size 1000 by 700 from the message gives the edges 1040 and 750.
        const RECT suggested{40, 50, 1040, 750};
        checker.check(waitUntil([&] { return sameRect(windowRect(window), suggested); }),
                      "a DPI change moves the window to the suggested rectangle " +
                          describe(suggested) + ", got " + describe(windowRect(window)));
        checker.check(waitUntil([&] { return childFillsClientArea(window); }),
                      "the view follows the DPI change");

        SendMessageW(window, WM_FONTCHANGE, 0, 0);
        checker.check(waitUntil([&] { return lineIndex(host.log(), "reload_system_fonts") >= 0; }),
                      "a font change makes the engine reload the system fonts");
        closeAndExpectExitZero(checker, host, window);
    }
    {
        // An engine whose message hook answers the font change itself.
        HostProcess host({paths.host, L"", {{kClaimMessageVariable, L"29"}}, L"claimed"});
        HWND window = waitForVisibleWindow(checker, host);
        if (!window)
            return false;
        // WM_FONTCHANGE is 0x1D, the 29 set in the environment. It must be sent, not posted, since
        // only SendMessageW returns the handler's result.
        const LRESULT result = SendMessageW(window, WM_FONTCHANGE, 0, 0);
        checker.check(result == kClaimedResult, "the engine's answer is the message's result");
        checker.check(lineIndex(host.log(), "message_claimed 29") >= 0, "the hook saw it");
        // Read after SendMessageW has returned, so the window has already answered the message; a
        // negative index means the line is absent.
        checker.check(lineIndex(host.log(), "reload_system_fonts") < 0,
                      "no font reload when the engine answered the message");
        closeAndExpectExitZero(checker, host, window);
    }
    return checker.passed();
}

} // namespace ktl::wine_test
