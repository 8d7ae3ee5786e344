// Starts a program on the current X display and reports, in milliseconds from just before its
// fork and exec:
//   map    when its first top-level window (the one whose _NET_WM_PID is the program's process)
//          became viewable: a MapNotify seen through SubstructureNotify on the root window, so no
//          polling is involved;
//   paint  when that window showed the program's drawing: from the MapNotify on, a line across
//          the middle of the window and one down its middle are read back (XGetImage) every
//          0.5 ms until more than half of their pixels are not black. The display must have a
//          black root window (Xvfb -br): Qt windows have no background of their own, so until
//          the program draws, the window shows the black root beneath it.
//   cpu    the processor time its threads had used by then (the sum of /proc/PID/task/*/schedstat),
//          which, unlike the two times above, does not grow when other work shares the machine.
// With --keep the program is left running (its process id is printed); otherwise it is ended
// with its process group.
//   startup_probe [--keep] [--timeout-ms N] -- PROGRAM [ARG...]
// Output, one line: "map_ms=… paint_ms=… cpu_ms=… pid=…"; exit status 1 when no window came in time.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

double nowMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

bool g_xError = false;
int ignoreXError(Display*, XErrorEvent*)
{
    // The window may go away between the MapNotify and a read-back.
    g_xError = true;
    return 0;
}

long windowPid(Display* d, Window w, Atom pidAtom)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    long pid = -1;
    if (XGetWindowProperty(d, w, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) ==
            Success &&
        data) {
        if (type == XA_CARDINAL && format == 32 && count == 1)
            pid = long(*reinterpret_cast<unsigned long*>(data));
        XFree(data);
    }
    return pid;
}

// Counts the pixels of a read-back that are not black.
void countLit(Display* d, Window w, int x, int y, unsigned width, unsigned height, long& lit, long& total)
{
    g_xError = false;
    XImage* image = XGetImage(d, w, x, y, width, height, AllPlanes, ZPixmap);
    XSync(d, False);
    if (!image || g_xError) {
        if (image)
            XDestroyImage(image);
        return;
    }
    for (unsigned j = 0; j < height; ++j) {
        for (unsigned i = 0; i < width; ++i) {
            ++total;
            if ((XGetPixel(image, int(i), int(j)) & 0xffffff) != 0)
                ++lit;
        }
    }
    XDestroyImage(image);
}

bool painted(Display* d, Window w)
{
    XWindowAttributes attributes{};
    g_xError = false;
    if (!XGetWindowAttributes(d, w, &attributes) || g_xError || attributes.map_state != IsViewable)
        return false;
    const unsigned width = unsigned(attributes.width), height = unsigned(attributes.height);
    if (width < 2 || height < 2)
        return false;
    long lit = 0, total = 0;
    countLit(d, w, 0, int(height / 2), width, 1, lit, total);
    countLit(d, w, int(width / 2), 0, 1, height, lit, total);
    return total > 0 && lit * 2 > total;
}

// The processor time of the process's threads, in milliseconds.
double cpuMs(pid_t pid)
{
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = opendir(tasks.c_str());
    if (!dir)
        return -1;
    double ns = 0;
    while (const dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        if (FILE* f = std::fopen((tasks + '/' + entry->d_name + "/schedstat").c_str(), "r")) {
            unsigned long long onCpu = 0;
            if (std::fscanf(f, "%llu", &onCpu) == 1)
                ns += double(onCpu);
            std::fclose(f);
        }
    }
    closedir(dir);
    return ns / 1e6;
}

} // namespace

int main(int argc, char* argv[])
{
    bool keep = false;
    double timeoutMs = 60000;
    int first = 1;
    for (; first < argc; ++first) {
        if (!std::strcmp(argv[first], "--keep"))
            keep = true;
        else if (!std::strcmp(argv[first], "--timeout-ms") && first + 1 < argc)
            timeoutMs = std::atof(argv[++first]);
        else if (!std::strcmp(argv[first], "--")) {
            ++first;
            break;
        } else
            break;
    }
    if (first >= argc) {
        std::fprintf(stderr, "usage: startup_probe [--keep] [--timeout-ms N] -- PROGRAM [ARG...]\n");
        return 2;
    }
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "startup_probe: cannot open the display\n");
        return 2;
    }
    XSetErrorHandler(ignoreXError);
    const Window root = DefaultRootWindow(d);
    const Atom pidAtom = XInternAtom(d, "_NET_WM_PID", False);
    XSelectInput(d, root, SubstructureNotifyMask);
    XSync(d, False);

    const double start = nowMs();
    const pid_t child = fork();
    if (child < 0) {
        std::perror("fork");
        return 2;
    }
    if (child == 0) {
        // A group of its own, so that its helper processes can be ended with it.
        setpgid(0, 0);
        execvp(argv[first], argv + first);
        std::perror("execvp");
        _exit(127);
    }
    setpgid(child, child);

    Window window = None;
    double mapMs = -1, paintMs = -1, usedMs = -1;
    bool exited = false;
    while (nowMs() - start < timeoutMs) {
        while (window == None && XPending(d)) {
            XEvent event;
            XNextEvent(d, &event);
            if (event.type == MapNotify && event.xmap.event == root &&
                windowPid(d, event.xmap.window, pidAtom) == long(child)) {
                mapMs = nowMs() - start;
                window = event.xmap.window;
            }
        }
        if (window != None && painted(d, window)) {
            paintMs = nowMs() - start;
            usedMs = cpuMs(child);
            break;
        }
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child) {
            exited = true;
            break;
        }
        pollfd fd{ConnectionNumber(d), POLLIN, 0};
        if (window == None)
            poll(&fd, 1, 5);
        else
            usleep(500);
    }
    std::printf("map_ms=%.1f paint_ms=%.1f cpu_ms=%.1f pid=%d\n", mapMs, paintMs, usedMs, int(child));
    std::fflush(stdout);
    if (exited)
        std::fprintf(stderr, "startup_probe: %s ended before it showed a window\n", argv[first]);
    else if (!keep) {
        kill(-child, SIGTERM);
        for (int i = 0; i < 100 && waitpid(child, nullptr, WNOHANG) == 0; ++i)
            usleep(20000);
        kill(-child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
    XCloseDisplay(d);
    return paintMs >= 0 ? 0 : 1;
}
