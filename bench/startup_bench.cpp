// How long the tool takes to show its first painted window, and how much memory it holds by
// then, next to a minimal Qt Widgets window of the same size started the same way in the same
// run. It starts its own Xvfb, then the two programs alternately, and for each start measures
// from exec to the first top-level window that is mapped (the tool maps its window once the
// first frame is drawn) and then painted (its corner's pixels are no longer all one colour),
// and the program's peak resident memory (VmHWM) a moment later. It prints medians and their
// ratios; it never fails on them.
//
//   startup_bench [--runs N] [--units N] [--tool PATH] [--empty PATH]
//
// The tool runs with simulated units, the stand-in device library beside it and an empty
// presets folder.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A window that is gone between two requests is no reason to stop.
int ignoreXError(Display *, XErrorEvent *) { return 0; }

struct Start {
    double mappedMs = 0;
    double paintedMs = 0;
    long peakKb = 0;
    int width = 0;
    int height = 0;
};

long peakRssKb(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return 0;
}

// True once the window's top left corner, where both programs draw text, holds more than one
// colour. A corner, not the whole window: reading 4 MB through the X connection takes tens of
// milliseconds, longer than what is measured.
bool painted(Display *display, Window window, int width, int height)
{
    width = std::min(width, 400);
    height = std::min(height, 120);
    XImage *image = XGetImage(display, window, 0, 0, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (!image)
        return false;
    bool varied = false;
    const unsigned long first = XGetPixel(image, 0, 0);
    const int bytes = image->bits_per_pixel / 8;
    for (int y = 0; y < height && !varied; ++y) {
        const char *row = image->data + static_cast<std::ptrdiff_t>(y) * image->bytes_per_line;
        for (int x = 0; x < width; ++x) {
            unsigned long pixel = 0;
            std::memcpy(&pixel, row + static_cast<std::ptrdiff_t>(x) * bytes,
                        static_cast<std::size_t>(bytes));
            if (pixel != first) {
                varied = true;
                break;
            }
        }
    }
    XDestroyImage(image);
    return varied;
}

std::optional<Start> startOnce(Display *display, const std::vector<std::string> &argv,
                               const std::vector<std::string> &environment)
{
    XSync(display, True); // events of earlier runs are dropped
    const Clock::time_point t0 = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        for (const std::string &entry : environment)
            putenv(const_cast<char *>(entry.c_str()));
        std::vector<char *> args;
        for (const std::string &arg : argv)
            args.push_back(const_cast<char *>(arg.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    if (pid < 0)
        return std::nullopt;

    Start start;
    Window window = 0;
    const int fd = ConnectionNumber(display);
    while (msSince(t0) < 30'000) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            // A window that goes away again was not the one to wait for.
            if ((event.type == UnmapNotify && event.xunmap.window == window) ||
                (event.type == DestroyNotify && event.xdestroywindow.window == window))
                window = 0;
            if (event.type != MapNotify || window != 0)
                continue;
            XWindowAttributes attributes;
            if (!XGetWindowAttributes(display, event.xmap.window, &attributes) ||
                attributes.width < 300 || attributes.height < 200)
                continue; // a tool tip or a probe, not the main window
            window = event.xmap.window;
            start.mappedMs = msSince(t0);
            start.width = attributes.width;
            start.height = attributes.height;
        }
        if (window != 0 && painted(display, window, start.width, start.height)) {
            start.paintedMs = msSince(t0);
            break;
        }
        pollfd wait{fd, POLLIN, 0};
        poll(&wait, 1, window != 0 ? 1 : 20);
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            std::fprintf(stderr, "%s ended before its window was painted\n", argv[0].c_str());
            return std::nullopt;
        }
    }
    // What it holds once the first frame is up and the units have had a moment to be read.
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    start.peakKb = peakRssKb(pid);
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    if (start.paintedMs == 0) {
        std::fprintf(stderr, "%s showed no painted window within 30 s\n", argv[0].c_str());
        return std::nullopt;
    }
    return start;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Series {
    std::vector<double> mapped, painted, peakMb;
    void add(const Start &s)
    {
        mapped.push_back(s.mappedMs);
        painted.push_back(s.paintedMs);
        peakMb.push_back(static_cast<double>(s.peakKb) / 1024.0);
    }
};

std::string argument(int argc, char **argv, const char *name, const std::string &fallback)
{
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], name) == 0)
            return argv[i + 1];
    return fallback;
}

} // namespace

int main(int argc, char **argv)
{
    const std::filesystem::path self = std::filesystem::canonical("/proc/self/exe").parent_path();
    const int runs = std::max(1, std::atoi(argument(argc, argv, "--runs", "9").c_str()));
    const std::string units = argument(argc, argv, "--units", "2");
    const std::string tool = argument(argc, argv, "--tool", (self / "morvel-ktl").string());
    const std::string empty =
        argument(argc, argv, "--empty", (self / "startup_empty_window").string());
    const std::string libraryDir = argument(argc, argv, "--library-dir", self.string());

    // A display of our own, black behind the windows, so that an unpainted window is one colour.
    int number = 193; // far from the 99 and up that xvfb-run -a takes
    pid_t server = -1;
    Display *display = nullptr;
    for (; number < 240 && !display; ++number) {
        if (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(number)) ||
            std::filesystem::exists("/tmp/.X" + std::to_string(number) + "-lock"))
            continue;
        const std::string name = ":" + std::to_string(number);
        server = fork();
        if (server == 0) {
            execlp("Xvfb", "Xvfb", name.c_str(), "-screen", "0", "1600x1200x24", "-br", "-nolisten",
                   "tcp", "-noreset", static_cast<char *>(nullptr));
            _exit(127);
        }
        for (int i = 0; i < 200 && !display; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
            display = XOpenDisplay(name.c_str());
        }
        if (!display) {
            kill(server, SIGTERM);
            waitpid(server, nullptr, 0);
        }
    }
    if (!display) {
        std::fprintf(stderr, "could not start Xvfb\n");
        return 1;
    }
    const std::string displayName = ":" + std::to_string(number - 1);
    XSetErrorHandler(ignoreXError);
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);

    char folder[] = "/tmp/ktl-startup-bench-XXXXXX";
    if (!mkdtemp(folder)) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::vector<std::string> environment = {
        "DISPLAY=" + displayName,
        "QT_QPA_PLATFORM=xcb",
        "KTL_SIMULATE=1",
        "KTL_SIMULATE_UNITS=" + units,
        "KTL_DEVICE_LIBRARY_DIR=" + libraryDir,
        "XDG_CONFIG_HOME=" + std::string(folder), // an empty presets folder
        "HOME=" + std::string(folder),
        "XDG_RUNTIME_DIR=" + std::string(folder), // mkdtemp made it 0700, as Qt wants
    };

    Series toolSeries;
    Series emptySeries;
    std::string size;
    bool failed = false;
    for (int run = 0; run < runs && !failed; ++run) {
        // The tool first on even runs, the empty window first on odd ones, so that neither
        // always finds the other's pages in the cache.
        for (int turn = 0; turn < 2 && !failed; ++turn) {
            const bool isTool = (run + turn) % 2 == 0 || size.empty();
            if (!isTool && size.empty())
                continue;
            const std::optional<Start> start = isTool
                                                   ? startOnce(display, {tool}, environment)
                                                   : startOnce(display, {empty, size}, environment);
            if (!start) {
                failed = true;
                break;
            }
            if (isTool) {
                toolSeries.add(*start);
                size = std::to_string(start->width) + "x" + std::to_string(start->height);
            } else {
                emptySeries.add(*start);
            }
        }
    }
    // The first run may have had only the tool: one more empty window evens the count.
    while (!failed && emptySeries.painted.size() < toolSeries.painted.size()) {
        const std::optional<Start> start = startOnce(display, {empty, size}, environment);
        if (!start)
            failed = true;
        else
            emptySeries.add(*start);
    }

    XCloseDisplay(display);
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
    std::filesystem::remove_all(folder);
    if (failed)
        return 1;

    const double toolPainted = median(toolSeries.painted);
    const double emptyPainted = median(emptySeries.painted);
    const double toolPeak = median(toolSeries.peakMb);
    const double emptyPeak = median(emptySeries.peakMb);
    std::printf("start-up, median of %zu runs each, window %s, %s simulated units\n",
                toolSeries.painted.size(), size.c_str(), units.c_str());
    std::printf("%-14s %12s %12s %12s\n", "", "mapped ms", "painted ms", "peak RSS MB");
    std::printf("%-14s %12.1f %12.1f %12.1f\n", "tool", median(toolSeries.mapped), toolPainted,
                toolPeak);
    std::printf("%-14s %12.1f %12.1f %12.1f\n", "empty window", median(emptySeries.mapped),
                emptyPainted, emptyPeak);
    std::printf("ratio          painted %.2fx (goal 1.3x), peak RSS %.2fx (goal 1.5x)\n",
                toolPainted / emptyPainted, toolPeak / emptyPeak);
    return 0;
}
