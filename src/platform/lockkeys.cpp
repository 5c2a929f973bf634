/*
 * Tracks four on/off keys and reports their changes. Two filters feed one state array: an
 * application-wide Qt filter for key events and activation, and on X a native filter for XKB
 * indicator events. With an XKB connection the three locks are copied from the indicator bits the
 * server reports; without one, each press flips them. Insert is flipped by presses in both cases.
 * All updates pass through set(), which stays silent when the value is unchanged.
 */
#include "lockkeys.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QWindow>

#include <xcb/xcb.h>
// The XKB header names a structure member "explicit".
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

#include <cstdlib>
#include <cstring>
#include <optional>

namespace {

// The size of the state array, which is indexed by LockKeys::Key, so it has to grow with that
// enum.
constexpr int KeyCount = 4;

// The indicators read from X, with the names the keyboard description gives them.
constexpr struct {
    LockKeys::Key key;
    const char *name;
    // The bit assumed when the server cannot place the name; the three entries give the masks 1, 2
    // and 4.
    uint32_t fallbackBit;
} Indicators[] = {
    {LockKeys::Caps, "Caps Lock", 0},
    {LockKeys::Num, "Num Lock", 1},
    {LockKeys::Scroll, "Scroll Lock", 2},
};

std::optional<LockKeys::Key> lockKeyOf(int key)
{
    switch (key) {
    case Qt::Key_CapsLock: return LockKeys::Caps;
    case Qt::Key_NumLock: return LockKeys::Num;
    case Qt::Key_ScrollLock: return LockKeys::Scroll;
    default: return std::nullopt;
    }
}

} // namespace

struct LockKeys::Private : public QObject, public QAbstractNativeEventFilter
{
    explicit Private(LockKeys *owner) : q(owner) {}

    void set(Key key, bool on)
    {
        if (state[key] == on)
            return;
        // Stored before the signal goes out, so a slot that calls isOn() already gets the new
        // value.
        state[key] = on;
        emit q->changed(key, on);
    }

    // Takes the whole indicator word. With the fallback masks, bits of 3 turn Caps and Num on and
    // Scroll off; Insert has no mask and is left alone.
    void setIndicators(uint32_t bits)
    {
        for (int i = 0; i < 3; ++i)
            set(Indicators[i].key, bits & masks[i]);
    }

    void connectToX();
    void readIndicators();
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

    LockKeys *q;
    bool state[KeyCount] = {};
    // Null unless XKB is usable, which also tells the event filter whether to ask the server or to
    // flip the state itself.
    xcb_connection_t *xcb = nullptr;
    uint32_t masks[3] = {};
    uint8_t xkbEventBase = 0;
};

void LockKeys::Private::connectToX()
{
#if QT_CONFIG(xcb)
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return;
    // XKB wants this exchange before any other of its requests on a connection.
    xcb_xkb_use_extension_reply_t *use = xcb_xkb_use_extension_reply(
        connection, xcb_xkb_use_extension(connection, XCB_XKB_MAJOR_VERSION, XCB_XKB_MINOR_VERSION), nullptr);
    const bool supported = use && use->supported;
    std::free(use);
    // This reply belongs to xcb's own cache and must not be freed, unlike the others here.
    const xcb_query_extension_reply_t *extension = xcb_get_extension_data(connection, &xcb_xkb_id);
    if (!supported || !extension || !extension->present)
        return;
    xcb = connection;
    xkbEventBase = extension->first_event;

    for (int i = 0; i < 3; ++i) {
        masks[i] = 1u << Indicators[i].fallbackBit;
        const char *name = Indicators[i].name;
        // The true argument looks up existing atoms only, so a name the server does not know
        // leaves the fallback mask in place.
        xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(
            xcb, xcb_intern_atom(xcb, true, uint16_t(std::strlen(name)), name), nullptr);
        if (atom && atom->atom != XCB_ATOM_NONE) {
            xcb_xkb_get_named_indicator_reply_t *named = xcb_xkb_get_named_indicator_reply(
                xcb,
                xcb_xkb_get_named_indicator(xcb, XCB_XKB_ID_USE_CORE_KBD, XCB_XKB_LED_CLASS_DFLT_XI_CLASS,
                                            XCB_XKB_ID_DFLT_XI_ID, atom->atom),
                nullptr);
            // The limit keeps the shift inside 32 bits; an index of 4, for example, gives the mask
            // 0x10.
            if (named && named->found && named->ndx < 32)
                masks[i] = 1u << named->ndx;
            std::free(named);
        }
        std::free(atom);
    }

    // Changes made while another program has the keyboard arrive as notify events.
    xcb_xkb_select_events(xcb, XCB_XKB_ID_USE_CORE_KBD, XCB_XKB_EVENT_TYPE_INDICATOR_STATE_NOTIFY, 0,
                          XCB_XKB_EVENT_TYPE_INDICATOR_STATE_NOTIFY, 0, 0, nullptr);
    xcb_flush(xcb);
    QCoreApplication::instance()->installNativeEventFilter(this);
#endif
}

void LockKeys::Private::readIndicators()
{
    xcb_xkb_get_indicator_state_reply_t *reply = xcb_xkb_get_indicator_state_reply(
        xcb, xcb_xkb_get_indicator_state(xcb, XCB_XKB_ID_USE_CORE_KBD), nullptr);
    if (reply)
        setIndicators(reply->state);
    std::free(reply);
}

bool LockKeys::Private::eventFilter(QObject *watched, QEvent *event)
{
    // Every key press from the window system reaches a window first. The widgets that
    // see it later (and their parents, when they pass it on) must not count it again,
    // nor an embedded window that a widget hands it on to (the web view has one).
    const QEvent::Type type = event->type();
    if ((type == QEvent::KeyPress || type == QEvent::KeyRelease) && event->spontaneous()
        && qobject_cast<QWindow *>(watched)) {
        const auto *keyEvent = static_cast<const QKeyEvent *>(event);
        const int key = keyEvent->key();
        // Auto-repeat is left out, or holding a key down would flip its state again and again.
        const bool press = type == QEvent::KeyPress && !keyEvent->isAutoRepeat();
        if (press && key == Qt::Key_Insert)
            set(Insert, !state[Insert]);
        if (const std::optional<Key> lock = lockKeyOf(key)) {
            // Asked on release as well as on press, because X ends a lock only when the key comes
            // up again.
            if (xcb)
                readIndicators();
            else if (press)
                set(*lock, !state[*lock]);
        }
    } else if (type == QEvent::ApplicationActivate && xcb) {
        // Picks up what changed while the application was not active.
        readIndicators();
    }
    return false;
}

bool LockKeys::Private::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    // The mask strips the bit that marks events sent by other clients. XKB uses one event code for
    // all its events, so xkbType then tells which kind this is.
    if ((event->response_type & 0x7f) == xkbEventBase && xkbEventBase != 0) {
        const auto *xkb = reinterpret_cast<const xcb_xkb_indicator_state_notify_event_t *>(event);
        if (xkb->xkbType == XCB_XKB_INDICATOR_STATE_NOTIFY)
            setIndicators(xkb->state);
    }
    return false;
}

LockKeys::LockKeys(QObject *parent) : QObject(parent), d(new Private(this))
{
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        d->connectToX();
    if (d->xcb)
        d->readIndicators();
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(d.get());
}

// Both filters come off in the body, while d still exists.
LockKeys::~LockKeys()
{
    if (QCoreApplication *app = QCoreApplication::instance()) {
        app->removeEventFilter(d.get());
        if (d->xcb)
            app->removeNativeEventFilter(d.get());
    }
}

bool LockKeys::isOn(Key key) const
{
    // A value cast in from elsewhere may lie outside the keys.
    const auto index = static_cast<unsigned>(key);
    // A negative value turns into a huge unsigned one, so this single comparison covers both ends
    // and runs before the array is read.
    return index < unsigned(KeyCount) && d->state[index];
}
