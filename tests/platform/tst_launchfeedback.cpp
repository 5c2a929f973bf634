/*
 * Checks which launch tokens are accepted and that the X11 launch feedback of a start is ended.
 * The token tests need no display server: they try values through LaunchToken directly and through
 * the environment. For X11, a StartupWatcher listens on the root window over its own connection
 * and puts the 20-byte pieces of client messages together again. It has to be ready before
 * LaunchFeedback::complete() sends, because it sees only what comes later.
 */
#include "platform/launchfeedback.h"
#include "platform/launchtoken.h"

#include <QGuiApplication>
#include <QtTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

namespace {
using Reply = std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)>;

// Asks the server for the atom and waits for the reply. The false argument makes the server create
// a name it doesn't know yet. A failed request gives XCB_ATOM_NONE.
xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    Reply reply(xcb_intern_atom_reply(connection,
                                      xcb_intern_atom(connection, false, uint16_t(std::strlen(name)), name), nullptr),
                &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// Watches the root window for startup notification messages, as a launcher does, on a
// connection of its own.
class StartupWatcher
{
public:
    // xcb_connect() returns an object even on failure, so errors are asked for separately and the
    // destructor can always disconnect. After an error m_root stays 0 and ready() is false.
    StartupWatcher() : m_connection(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(m_connection))
            return;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        m_begin = atom(m_connection, "_NET_STARTUP_INFO_BEGIN");
        m_more = atom(m_connection, "_NET_STARTUP_INFO");
        // Startup messages are sent to the root window with this event mask, so a client has to
        // select it to receive them.
        const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        // Checked: the selection is in place before anyone sends.
        std::free(xcb_request_check(m_connection,
                                    xcb_change_window_attributes_checked(m_connection, m_root, XCB_CW_EVENT_MASK, &mask)));
    }
    ~StartupWatcher() { xcb_disconnect(m_connection); }

    bool ready() const { return !xcb_connection_has_error(m_connection) && m_root; }

    // The messages complete so far.
    QList<QByteArray> messages()
    {
        // Takes what has arrived without waiting, so a caller repeats the call until the message
        // is there. A message half read stays in m_partial for the next call.
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
            // The top bit marks events that another client sent, as these are, and must be masked
            // out before comparing the type.
            if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
                const auto *message = reinterpret_cast<xcb_client_message_event_t *>(event);
                // A new message starts: whatever is left of an unfinished one is thrown away.
                if (message->type == m_begin)
                    m_partial.clear();
                if (message->type == m_begin || message->type == m_more) {
                    const auto *data = reinterpret_cast<const char *>(message->data.data8);
                    const qsizetype length = qstrnlen(data, 20);
                    m_partial += QByteArray(data, length);
                    // A zero byte ends the message, so a piece with fewer than 20 characters is
                    // the last. A text of exactly 40 bytes needs a third piece that holds just the
                    // zero.
                    if (length < 20)
                        m_complete << std::exchange(m_partial, {});
                }
            }
            std::free(event);
        }
        return m_complete;
    }

private:
    xcb_connection_t *m_connection;
    xcb_window_t m_root = 0;
    xcb_atom_t m_begin = XCB_ATOM_NONE;
    xcb_atom_t m_more = XCB_ATOM_NONE;
    QByteArray m_partial;
    QList<QByteArray> m_complete;
};
} // namespace

// The running program ends the launch feedback of a start that handed over to it.
class TestLaunchFeedback : public QObject
{
    Q_OBJECT
private slots:
    void tokens_data();
    void tokens();
    void x11FeedbackEnds_data();
    void x11FeedbackEnds();
};

void TestLaunchFeedback::tokens_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("acceptable");

    QTest::newRow("startup id") << QByteArray("xfce4-panel-1234-host-pellisto-0_TIME5678") << true;
    QTest::newRow("activation token") << QByteArray("kwin-2b0e7b2c/4f=") << true;
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("space") << QByteArray("a b") << false;
    QTest::newRow("newline") << QByteArray("a\nhttp://example.com/") << false;
    QTest::newRow("quote") << QByteArray("a\"b") << false;
    QTest::newRow("backslash") << QByteArray("a\\b") << false;
    QTest::newRow("not ASCII") << QByteArray("caf\xc3\xa9") << false;
    QTest::newRow("longest") << QByteArray(LaunchToken::MaxBytes, 'x') << true;
    QTest::newRow("too long") << QByteArray(LaunchToken::MaxBytes + 1, 'x') << false;
}

void TestLaunchFeedback::tokens()
{
    QFETCH(QByteArray, value);
    QFETCH(bool, acceptable);
    QCOMPARE(LaunchToken::acceptable(value), acceptable);
    // The constructor takes no unacceptable value: it leaves that token empty, so code that has a
    // LaunchToken need not check the characters again.
    const LaunchToken token(value, value);
    QCOMPARE(token.startupId(), acceptable ? value : QByteArray());
    QCOMPARE(token.activationToken(), acceptable ? value : QByteArray());

    qputenv("DESKTOP_STARTUP_ID", value);
    qputenv("XDG_ACTIVATION_TOKEN", "other");
    // The two variables are judged separately: a bad startup id is dropped while the activation
    // token "other" stays.
    QVERIFY(LaunchToken::fromEnvironment() == LaunchToken(acceptable ? value : QByteArray(), "other"));
    // Unset again so that later tests start clean; x11FeedbackEnds() expects XDG_ACTIVATION_TOKEN
    // to be empty at its end.
    qunsetenv("DESKTOP_STARTUP_ID");
    qunsetenv("XDG_ACTIVATION_TOKEN");
}

void TestLaunchFeedback::x11FeedbackEnds_data()
{
    QTest::addColumn<QByteArray>("startupId");
    // One message piece carries 20 bytes: ids that end inside, at and past a piece.
    QTest::newRow("short") << QByteArray("id_TIME1");
    // "remove: ID=" takes 11 bytes, so 29 more make 40, exactly two full pieces. The short id
    // above gives 19 and fits one piece with its zero; the long one below gives 52.
    QTest::newRow("fills its pieces") << QByteArray(40 - 11, 'x');
    QTest::newRow("desktop's") << QByteArray("xfce4-panel-1234-host-pellisto-0_TIME5678");
}

// Runs on an X server (a test entry of its own runs it under xvfb-run).
void TestLaunchFeedback::x11FeedbackEnds()
{
    QFETCH(QByteArray, startupId);
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X server");
    StartupWatcher watcher;
    QVERIFY(watcher.ready());

    // A Wayland token alone sends nothing on X11.
    LaunchFeedback::complete(LaunchToken({}, "wayland-token"));
    LaunchFeedback::complete(LaunchToken(startupId, "wayland-token"));
    // Covers both calls: had the one without a startup id sent a message, it would have come first
    // and failed the comparison below.
    QTRY_COMPARE(watcher.messages().size(), 1);
    QCOMPARE(watcher.messages().first(), "remove: ID=" + startupId);
    // The activation token must not remain in the environment, where programs started from this
    // one would inherit it.
    QCOMPARE(qgetenv("XDG_ACTIVATION_TOKEN"), QByteArray());
}

QTEST_MAIN(TestLaunchFeedback)
#include "tst_launchfeedback.moc"
