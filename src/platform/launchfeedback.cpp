/*
 * Ends launch feedback by the route the running Qt platform offers, chosen in complete(). On xcb
 * the startup id becomes a "remove" text that is cut into client messages for the root window. On
 * Wayland the activation token is put into the process environment, where Qt picks it up.
 */
#include "launchfeedback.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace LaunchFeedback {

namespace {
// Waits for the server's reply, so each call costs a round trip. A failed request gives
// XCB_ATOM_NONE, on which sendX11 sends nothing.
xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
            xcb_intern_atom_reply(connection, xcb_intern_atom(connection, false, uint16_t(std::strlen(name)), name),
                                  nullptr),
            &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The message goes to the root window in pieces of 20 bytes, the first as
// _NET_STARTUP_INFO_BEGIN, the rest as _NET_STARTUP_INFO, the last one ending in NUL.
void sendX11(xcb_connection_t *connection, const QByteArray &message)
{
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_atom_t begin = atom(connection, "_NET_STARTUP_INFO_BEGIN");
    const xcb_atom_t more = atom(connection, "_NET_STARTUP_INFO");
    if (!screen || begin == XCB_ATOM_NONE || more == XCB_ATOM_NONE)
        return;
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 8;
    event.window = screen->root;
    const qsizetype length = message.size() + 1; // with its NUL
    // A message of 40 bytes has length 41 with its NUL and goes out as 20, 20 and 1 bytes, the
    // last piece holding only the NUL.
    for (qsizetype sent = 0; sent < length; sent += 20) {
        event.type = sent == 0 ? begin : more;
        // Clears what the previous piece left, so a short last piece is padded with zeros.
        std::memset(event.data.data8, 0, sizeof event.data.data8);
        std::memcpy(event.data.data8, message.constData() + sent, size_t(qMin<qsizetype>(20, length - sent)));
        // The event mask delivers the piece to the clients that watch property changes on the root
        // window.
        xcb_send_event(connection, false, screen->root, XCB_EVENT_MASK_PROPERTY_CHANGE,
                       reinterpret_cast<const char *>(&event));
    }
    // xcb buffers requests; without the flush the pieces could wait there unsent.
    xcb_flush(connection);
}
} // namespace

QByteArray removeMessage(const QByteArray &startupId)
{
    return "remove: ID=" + startupId;
}

void complete(const LaunchToken &token)
{
    if (!qGuiApp)
        return;
    const QString platform = QGuiApplication::platformName();
#if QT_CONFIG(xcb)
    if (platform == QLatin1String("xcb") && !token.startupId().isEmpty()) {
        auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        if (x11 && x11->connection())
            sendX11(x11->connection(), removeMessage(token.startupId()));
        return;
    }
#endif
    // Qt's Wayland platform presents this token with the next window activation and
    // then forgets it.
    if (platform.startsWith(QLatin1String("wayland")) && !token.activationToken().isEmpty())
        qputenv("XDG_ACTIVATION_TOKEN", token.activationToken());
}

} // namespace LaunchFeedback
