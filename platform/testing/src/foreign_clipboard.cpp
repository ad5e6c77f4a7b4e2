/// @file A second X client owning the clipboard, with Xlib.
#include "platform/testing/foreign_clipboard.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <stdexcept>

namespace platform::testing {

// Acts as another X client that owns the clipboard, over a display connection and a window of its
// own. Take stores the target names and the data and claims CLIPBOARD; the data is sent only when
// someone asks for it. Serve answers the requests that have arrived, so a test has to call it
// repeatedly while the program under test is reading the clipboard.
struct ForeignClipboardOwner::Connection {
    Display* display = nullptr;
    Window window = 0;
};

ForeignClipboardOwner::ForeignClipboardOwner() : m_x(std::make_unique<Connection>())
{
    m_x->display = XOpenDisplay(nullptr);
    if (!m_x->display)
        throw std::runtime_error("no X display for a second client");
    // The window is never mapped; it exists because a selection's owner must be a window.
    m_x->window = XCreateSimpleWindow(m_x->display, DefaultRootWindow(m_x->display), 0, 0, 1, 1, 0, 0, 0);
}

ForeignClipboardOwner::~ForeignClipboardOwner()
{
    XDestroyWindow(m_x->display, m_x->window);
    XCloseDisplay(m_x->display);
}

void ForeignClipboardOwner::Take(std::vector<std::string> targets, std::string data)
{
    m_targets = std::move(targets);
    m_data = std::move(data);
    XSetSelectionOwner(m_x->display, XInternAtom(m_x->display, "CLIPBOARD", False), m_x->window, CurrentTime);
    // Nothing here waits for the server, so without the flush the claim could stay in Xlib's
    // output buffer.
    XFlush(m_x->display);
}

bool ForeignClipboardOwner::Serve()
{
    Display* display = m_x->display;
    const Atom targetsAtom = XInternAtom(display, "TARGETS", False);
    // XPending does not block, so Serve returns as soon as the queue is empty.
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != SelectionRequest)
            continue;
        const XSelectionRequestEvent& request = event.xselectionrequest;
        XSelectionEvent reply{};
        reply.type = SelectionNotify;
        reply.display = display;
        reply.requestor = request.requestor;
        reply.selection = request.selection;
        reply.target = request.target;
        reply.time = request.time;
        // None tells the requestor that it was refused; it stays so unless a branch below stores
        // the data.
        reply.property = None;
        // Older clients may send no property; the target's name then serves as the property, as
        // the X conventions ask.
        const Atom property = request.property != None ? request.property : request.target;
        if (request.target == targetsAtom) {
            std::vector<Atom> atoms{targetsAtom};
            for (const std::string& name : m_targets)
                atoms.push_back(XInternAtom(display, name.c_str(), False));
            // For format 32 Xlib expects an array of longs, which Atom matches, and a count of
            // elements, not bytes.
            XChangeProperty(display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(atoms.data()), int(atoms.size()));
            reply.property = property;
        } else {
            for (const std::string& name : m_targets)
                if (request.target == XInternAtom(display, name.c_str(), False)) {
                    // The same bytes are given for each offered target; only the property's type
                    // differs.
                    XChangeProperty(display, request.requestor, property, request.target, 8, PropModeReplace,
                                    reinterpret_cast<const unsigned char*>(m_data.data()), int(m_data.size()));
                    reply.property = property;
                }
        }
        // Refused requests count too.
        ++m_requests;
        XSendEvent(display, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
        XFlush(display);
    }
    return true;
}

}  // namespace platform::testing
