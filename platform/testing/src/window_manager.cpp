/// @file openbox for the GUI tests, and a second X client that watches what
/// it is told (Xlib).
#include "platform/testing/window_manager.h"

#include "platform/testing/server_watch.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <map>
#include <mutex>
#include <poll.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <wx/window.h>

namespace platform::testing {

namespace {

// Makes sure a window manager runs on the test display, starting openbox if none announces itself,
// and tells tests how the manager stacked and placed their windows. A WindowManagerWatch uses two
// X connections of its own: a thread reads root-window events from one and records positions and
// placements under a lock, while the test's calls ask their questions over the other. A window's
// placement is known only if the watch existed before the manager took that window into a frame.
// The pid kept here stays -1 when a manager was already running.
pid_t g_windowManager = -1;

// An EWMH manager announces itself by one window id in this root property. A missing property also
// returns Success, but with a count of 0, so the count decides.
bool ManagerRuns(Display* display)
{
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const bool found = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                          &format, &count, &after, &data) == Success &&
                       count == 1;
    if (data)
        XFree(data);
    return found;
}

}  // namespace

// True means that a manager has announced itself, whether it was there before or is the openbox
// started here. The call blocks for up to 30 seconds.
bool StartWindowManager()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "no X display for the window manager\n");
        return false;
    }
    bool running = ManagerRuns(display);
    if (!running) {
        g_windowManager = fork();
        if (g_windowManager == 0) {
            setpgid(0, 0);  // a group of its own, which the watch ends
            if (int devNull = open("/dev/null", O_WRONLY); devNull >= 0) {
                dup2(devNull, 1);
                dup2(devNull, 2);
            }
            execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
            _exit(127);
        }
        if (g_windowManager > 0) {
            // Set here as well as in the child, since either may run first: the group then exists
            // before the watch is told of it. If the child got there first, this call changes
            // nothing.
            setpgid(g_windowManager, g_windowManager);
            WatchServer(g_windowManager);
        }
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!running && g_windowManager > 0 && std::chrono::steady_clock::now() < end) {
            // Notices an openbox that ended early. If it is not installed, the child exits with
            // 127 and the loop stops after a round or so instead of after 30 seconds. Its pid is
            // cleared because the system may give a reaped number to another process.
            if (waitpid(g_windowManager, nullptr, WNOHANG) == g_windowManager) {
                ForgetServer(g_windowManager);
                g_windowManager = -1;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            // A live process is not enough: tests need the manager to have taken over the display,
            // so the wait goes on until the property appears.
            running = ManagerRuns(display);
        }
        if (!running)
            std::fprintf(stderr, "openbox did not start (is it installed? see scripts/deps)\n");
    }
    XCloseDisplay(display);
    return running;
}

// A manager found running by StartWindowManager is not ended here, as its pid was never stored.
void StopWindowManager()
{
    EndServer(g_windowManager, SIGTERM);
    g_windowManager = -1;
}

// Everything the reader thread and the test's thread share. Each thread keeps to its own Display,
// so no Xlib connection is used from two threads; the maps are shared under the lock, and the flag
// is atomic.
struct WindowManagerWatch::Connection {
    Display* events = nullptr;  ///< read by the watching thread only
    Display* queries = nullptr;  ///< the test's own questions
    std::atomic<bool> stop{false};
    std::thread reader;
    std::mutex lock;
    /// Each top-level window's position while it is the screen's own child.
    std::map<Window, wxPoint> positions;  // guarded by lock
    /// What the manager was given as it last took each window into a frame.
    std::map<Window, ManagedPlacement> taken;  // guarded by lock

    /// The hints are read as the manager takes the window: the toolkit
    /// rewrites them once the window is shown.
    void Read()
    {
        const Window root = DefaultRootWindow(events);
        pollfd watched{ConnectionNumber(events), POLLIN, 0};
        while (!stop) {
            // Xlib may already hold events in its queue while the socket is silent, so the queue
            // is asked before polling. The 20 ms limit lets the loop see the stop flag when no
            // events come.
            if (!XPending(events)) {
                poll(&watched, 1, 20);
                continue;
            }
            XEvent event;
            XNextEvent(events, &event);
            // Held through the request for the hints too, so Placement finds either no entry or a
            // finished one.
            std::lock_guard<std::mutex> guard(lock);
            if (event.type == CreateNotify && event.xcreatewindow.parent == root) {
                positions[event.xcreatewindow.window] = wxPoint(event.xcreatewindow.x, event.xcreatewindow.y);
            } else if (event.type == ConfigureNotify && event.xconfigure.event == root) {
                // Reported through the root only for its direct children. Once a window sits in a
                // frame, its moves inside that frame no longer change the recorded position.
                positions[event.xconfigure.window] = wxPoint(event.xconfigure.x, event.xconfigure.y);
            } else if (event.type == ReparentNotify && event.xreparent.event == root) {
                const Window window = event.xreparent.window;
                // The manager has let the window go. Its entry in the taken map stays, and
                // Placement detects this case by asking for the parent.
                if (event.xreparent.parent == root) {
                    positions[window] = wxPoint(event.xreparent.x, event.xreparent.y);
                    continue;
                }
                ManagedPlacement placement;
                // The last position before the frame took over. A window created at 0,0 and moved
                // to 300,200 before being reparented gives 300,200.
                placement.requested = positions[window];
                XSizeHints hints{};
                long supplied = 0;
                if (XGetWMNormalHints(events, window, &hints, &supplied))
                    placement.positionHint = (hints.flags & (PPosition | USPosition)) != 0;
                taken[window] = placement;
            }
        }
    }
};

WindowManagerWatch::WindowManagerWatch() : m_x(std::make_unique<Connection>())
{
    m_x->events = XOpenDisplay(nullptr);
    m_x->queries = XOpenDisplay(nullptr);
    if (m_x->events && m_x->queries) {
        XSelectInput(m_x->events, DefaultRootWindow(m_x->events), SubstructureNotifyMask);
        // Waits until the server has handled the event selection. Without it, a window created
        // right after this constructor over the toolkit's connection could come first and go
        // unrecorded.
        XSync(m_x->events, False);
        m_x->reader = std::thread([x = m_x.get()] { x->Read(); });
    }
}

WindowManagerWatch::~WindowManagerWatch()
{
    // The reader must have ended before its Display is closed. There is no thread to join when one
    // of the connections failed to open.
    m_x->stop = true;
    if (m_x->reader.joinable())
        m_x->reader.join();
    for (Display* display : {m_x->events, m_x->queries})
        if (display)
            XCloseDisplay(display);
}

namespace {

// Gives 0 for a window without a native widget, one not yet realized, or one on a backend other
// than X11; StackedAbove then answers false.
Window XidOf(const wxWindow& window)
{
    if (!window.GetHandle())
        return 0;
    GdkWindow* gdkWindow = gtk_widget_get_window(GTK_WIDGET(window.GetHandle()));
    return gdkWindow && GDK_IS_X11_WINDOW(gdkWindow) ? gdk_x11_window_get_xid(gdkWindow) : 0;
}

}  // namespace

bool WindowManagerWatch::StackedAbove(const wxWindow& upper, const wxWindow& lower)
{
    Display* display = m_x->queries;
    const Window top = XidOf(upper), bottom = XidOf(lower);
    if (!display || !top || !bottom)
        return false;
    const Atom stacking = XInternAtom(display, "_NET_CLIENT_LIST_STACKING", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, DefaultRootWindow(display), stacking, 0, 4096, False, XA_WINDOW, &type, &format,
                           &count, &after, &data) != Success)
        return false;
    // Bottom first.
    long topAt = -1, bottomAt = -1;
    // Xlib hands over 32-bit items as longs, which take 8 bytes each on 64-bit Linux, so reading
    // them as 32-bit integers would go wrong.
    const auto* windows = reinterpret_cast<const unsigned long*>(data);
    for (unsigned long i = 0; i < count; ++i) {
        if (windows[i] == top)
            topAt = long(i);
        if (windows[i] == bottom)
            bottomAt = long(i);
    }
    if (data)
        XFree(data);
    // With the list A, B, C, the window C at 2 is above A at 0. A window not listed keeps -1, and
    // the answer is false whichever of the two it is.
    return topAt >= 0 && bottomAt >= 0 && topAt > bottomAt;
}

// Joins what the reader recorded at reparenting with the frame's position as it is now. Empty
// until the manager has taken the window.
std::optional<ManagedPlacement> WindowManagerWatch::Placement(const wxWindow& window)
{
    if (!m_x->queries || !window.GetHandle())
        return std::nullopt;
    GdkWindow* gdkWindow = gtk_widget_get_window(GTK_WIDGET(window.GetHandle()));
    if (!gdkWindow || !GDK_IS_X11_WINDOW(gdkWindow))
        return std::nullopt;
    const Window xid = gdk_x11_window_get_xid(gdkWindow);
    std::optional<ManagedPlacement> placement;
    {
        // The entry is copied out so that the round trips to the server below run without holding
        // up the reader.
        std::lock_guard<std::mutex> guard(m_x->lock);
        const auto found = m_x->taken.find(xid);
        if (found != m_x->taken.end())
            placement = found->second;
    }
    if (!placement)
        return std::nullopt;
    Display* display = m_x->queries;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, xid, &root, &parent, &children, &count))
        return std::nullopt;
    if (children)
        XFree(children);
    if (parent == root)
        return std::nullopt;  // let go again
    Window child = 0;
    // Translating the parent's own 0,0 into root coordinates gives the frame's top left corner on
    // the screen.
    XTranslateCoordinates(display, parent, root, 0, 0, &placement->frame.x, &placement->frame.y, &child);
    return placement;
}

// Asks GTK about this program's own windows, so it needs neither a manager nor a watch. The popup
// must lie wholly inside the area.
bool PopupShownInside(const wxRect& area)
{
    bool shown = false;
    GList* windows = gtk_window_list_toplevels();
    for (GList* item = windows; item && !shown; item = item->next) {
        auto* window = GTK_WINDOW(item->data);
        if (gtk_window_get_window_type(window) != GTK_WINDOW_POPUP || !gtk_widget_get_visible(GTK_WIDGET(window)))
            continue;
        int x = 0, y = 0, width = 0, height = 0;
        gtk_window_get_position(window, &x, &y);
        gtk_window_get_size(window, &width, &height);
        // A popup of 1 by 1 does not count as shown, even if GTK calls it visible.
        shown = width > 1 && height > 1 && area.Contains(wxRect(x, y, width, height));
    }
    // The list belongs to the caller but the windows in it do not, so just the list is freed.
    g_list_free(windows);
    return shown;
}

}  // namespace platform::testing
