#include "platform/lockkeys.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QWindow>
#include <QtTest>

#include <cstdlib>

#include <xcb/xcb.h>
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

namespace {
using KeyList = QList<int>;
// Caps, Num, Insert, Scroll, as the string of what is on: "C", "N", "I", "S".
QString onKeys(const LockKeys &keys)
{
    QString s;
    if (keys.isOn(LockKeys::Caps))
        s += QLatin1Char('C');
    if (keys.isOn(LockKeys::Num))
        s += QLatin1Char('N');
    if (keys.isOn(LockKeys::Insert))
        s += QLatin1Char('I');
    if (keys.isOn(LockKeys::Scroll))
        s += QLatin1Char('S');
    return s;
}
// Whether the X server has the Lock modifier locked, asked now.
bool capsLocked(xcb_connection_t *xcb)
{
    xcb_xkb_get_state_reply_t *state =
        xcb_xkb_get_state_reply(xcb, xcb_xkb_get_state(xcb, XCB_XKB_ID_USE_CORE_KBD), nullptr);
    const bool locked = state && (state->lockedMods & XCB_MOD_MASK_LOCK);
    std::free(state);
    return locked;
}
} // namespace

class TestLockKeys : public QObject
{
    Q_OBJECT

private slots:
    void followsKeyPresses_data()
    {
        QTest::addColumn<KeyList>("keys");
        QTest::addColumn<QString>("on");
        QTest::addColumn<int>("signalCount");
        QTest::newRow("nothing pressed: all off, insert too") << KeyList{} << "" << 0;
        QTest::newRow("caps") << KeyList{Qt::Key_CapsLock} << "C" << 1;
        QTest::newRow("caps twice") << KeyList{Qt::Key_CapsLock, Qt::Key_CapsLock} << "" << 2;
        QTest::newRow("num") << KeyList{Qt::Key_NumLock} << "N" << 1;
        QTest::newRow("scroll") << KeyList{Qt::Key_ScrollLock} << "S" << 1;
        QTest::newRow("insert") << KeyList{Qt::Key_Insert} << "I" << 1;
        QTest::newRow("insert three times") << KeyList{Qt::Key_Insert, Qt::Key_Insert, Qt::Key_Insert} << "I" << 3;
        QTest::newRow("all of them") << KeyList{Qt::Key_ScrollLock, Qt::Key_Insert, Qt::Key_NumLock, Qt::Key_CapsLock}
                                     << "CNIS" << 4;
        QTest::newRow("other keys change nothing") << KeyList{Qt::Key_A, Qt::Key_Shift, Qt::Key_Return, Qt::Key_F1}
                                                   << "" << 0;
        QTest::newRow("mixed") << KeyList{Qt::Key_CapsLock, Qt::Key_A, Qt::Key_NumLock, Qt::Key_CapsLock} << "N" << 3;
    }
    void followsKeyPresses()
    {
        if (QGuiApplication::platformName() == QLatin1String("xcb"))
            QSKIP("on X the lock keys are read from the keyboard's indicators");
        QFETCH(KeyList, keys);
        QFETCH(QString, on);
        QFETCH(int, signalCount);

        // A line edit in a frame: keys it does not use travel on to the frame, and must
        // still count once.
        QWidget window;
        auto *edit = new QLineEdit;
        (new QVBoxLayout(&window))->addWidget(edit);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        edit->setFocus();

        LockKeys lockKeys;
        QCOMPARE(onKeys(lockKeys), QString());
        QSignalSpy changed(&lockKeys, &LockKeys::changed);
        for (int key : keys)
            QTest::keyClick(window.windowHandle(), Qt::Key(key));
        QCOMPARE(onKeys(lockKeys), on);
        QCOMPARE(changed.count(), signalCount);
        // Each signal says which key and its new state; the last one matches the state.
        if (!changed.isEmpty()) {
            const auto key = changed.last().at(0).value<LockKeys::Key>();
            QCOMPARE(changed.last().at(1).toBool(), lockKeys.isOn(key));
        }
    }

    void keyHandedOnToAnEmbeddedWindowCountsOnce()
    {
        if (QGuiApplication::platformName() == QLatin1String("xcb"))
            QSKIP("on X the lock keys are read from the keyboard's indicators");
        // As the web view does: a widget hands its key events on to a window of its own.
        class Forwarder : public QWidget
        {
        public:
            QWindow embedded;
            int forwarded = 0;

        protected:
            void keyPressEvent(QKeyEvent *e) override
            {
                ++forwarded;
                QCoreApplication::sendEvent(&embedded, e);
            }
        } forwarder;
        forwarder.setFocusPolicy(Qt::StrongFocus);
        forwarder.show();
        QVERIFY(QTest::qWaitForWindowExposed(&forwarder));
        forwarder.setFocus();
        LockKeys lockKeys;
        QSignalSpy changed(&lockKeys, &LockKeys::changed);
        QTest::keyClick(forwarder.windowHandle(), Qt::Key_Insert);
        QCOMPARE(forwarder.forwarded, 1);
        QCOMPARE(changed.count(), 1);
        QVERIFY(lockKeys.isOn(LockKeys::Insert));
    }

    void signalCarriesKeyAndState()
    {
        if (QGuiApplication::platformName() == QLatin1String("xcb"))
            QSKIP("on X the lock keys are read from the keyboard's indicators");
        QWidget window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        LockKeys lockKeys;
        QSignalSpy changed(&lockKeys, &LockKeys::changed);
        QTest::keyClick(window.windowHandle(), Qt::Key_NumLock);
        QTest::keyClick(window.windowHandle(), Qt::Key_Insert);
        QTest::keyClick(window.windowHandle(), Qt::Key_NumLock);
        QCOMPARE(changed.count(), 3);
        QCOMPARE(changed.at(0).at(0).value<LockKeys::Key>(), LockKeys::Num);
        QCOMPARE(changed.at(0).at(1).toBool(), true);
        QCOMPARE(changed.at(1).at(0).value<LockKeys::Key>(), LockKeys::Insert);
        QCOMPARE(changed.at(1).at(1).toBool(), true);
        QCOMPARE(changed.at(2).at(0).value<LockKeys::Key>(), LockKeys::Num);
        QCOMPARE(changed.at(2).at(1).toBool(), false);
    }

    void stopsListeningWhenDestroyed()
    {
        QWidget window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *lockKeys = new LockKeys;
        delete lockKeys;
        // Would crash if the destroyed object still watched the application.
        QTest::keyClick(window.windowHandle(), Qt::Key_Insert);
        LockKeys fresh;
        QVERIFY(!fresh.isOn(LockKeys::Insert));
    }

    // Runs only on an X server (QT_QPA_PLATFORM=xcb, e.g. under xvfb-run): locks the
    // Lock modifier as a Caps Lock key would and sees the indicator follow.
    void readsXIndicators()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X server");
        auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        QVERIFY(x11);
        xcb_connection_t *xcb = x11->connection();
        const auto setCapsLock = [xcb](bool on) {
            xcb_xkb_latch_lock_state(xcb, XCB_XKB_ID_USE_CORE_KBD, XCB_MOD_MASK_LOCK, on ? XCB_MOD_MASK_LOCK : 0,
                                     0, 0, 0, 0, 0);
            xcb_flush(xcb);
        };
        {
            // Caps Lock may be on from before: once the server has it off, and its word of
            // that has come, nothing of the old state is on its way.
            LockKeys before;
            setCapsLock(false);
            QTRY_VERIFY(!capsLocked(xcb) && !before.isOn(LockKeys::Caps));
        }
        LockKeys lockKeys;
        QVERIFY(!lockKeys.isOn(LockKeys::Caps));
        QSignalSpy changed(&lockKeys, &LockKeys::changed);
        setCapsLock(true);
        QTRY_VERIFY(lockKeys.isOn(LockKeys::Caps));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).value<LockKeys::Key>(), LockKeys::Caps);
        setCapsLock(false);
        QTRY_VERIFY(!lockKeys.isOn(LockKeys::Caps));
        QCOMPARE(changed.count(), 2);
    }
};

QTEST_MAIN(TestLockKeys)
#include "tst_lockkeys.moc"
