#include "components/webbrowser.h"
#include "components/webbrowserfactory.h"
#include "loopbackhttpserver.h"
#include "webtestpages.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

using namespace WebTestPages;

namespace {
// Answers the messages pages show while it lives, each with the number answered before
// it. It runs from a timer: a message's own wait holds the test's code until it ends. A
// modal dialog of the whole application is closed at once and counted apart, so a test
// ends with a failure instead of waiting forever.
class MessageAnswerer : public QObject
{
public:
    using Answer = std::function<void(QDialog *message, int previous)>;
    explicit MessageAnswerer(Answer answer) : m_answer(std::move(answer))
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                ++applicationModal;
                if (auto *dialog = qobject_cast<QDialog *>(modal))
                    dialog->reject();
                return;
            }
            for (QWidget *top : QApplication::topLevelWidgets()) {
                auto *message = qobject_cast<QDialog *>(top);
                if (!message || message->objectName() != QLatin1String("pageMessage")
                    || !message->isVisible() || m_answered.contains(message))
                    continue;
                m_answered << message;
                // The answer may close windows: the list is not walked on afterwards.
                m_answer(message, answered++);
                return;
            }
        });
        m_timer.start(20);
    }

    int answered = 0;
    int applicationModal = 0;

private:
    QTimer m_timer;
    QList<QPointer<QDialog>> m_answered;
    Answer m_answer;
};

void press(QDialog *message, QDialogButtonBox::StandardButton which)
{
    auto *buttons = message->findChild<QDialogButtonBox *>();
    QVERIFY(buttons);
    QVERIFY(buttons->button(which));
    buttons->button(which)->click();
}

// Fresh each call: every page load of the test is a navigation.
QByteArray scriptPage(const QByteArray &script)
{
    return "<html><head><title>Start</title></head><body><script>" + script
            + "</script></body></html>";
}
} // namespace

// The messages a page's scripts show: in front of the page's window, blocking nothing else.
class TestEngineMessages : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void messageBlocksOnlyItsWindow();
    void closingTheWindowEndsItsMessage();
    void repeatedMessagesCanBeStopped();
    void promptGivesTheTypedAnswer();

private:
    LoopbackHttpServer m_server;
    std::unique_ptr<WebBrowser> m_browser;
};

void TestEngineMessages::initTestCase()
{
    QVERIFY(m_server.listen());
    m_server.setPage("/alert", scriptPage("alert('Hello'); document.title = 'Answered';"));
    // Still loading once its messages are over (an image the server holds back), as a page
    // that the user leaves early is.
    m_server.setHeldPage("/held.png", QByteArray());
    m_server.setPage("/run", "<html><head><title>Start</title></head><body><img src='/held.png'><script>"
                             "for (let i = 0; i < 5; ++i) alert('Message ' + i);"
                             "document.title = confirm('Go on?') ? 'Confirmed' : 'Dismissed';"
                             "</script></body></html>");
    m_server.setPage("/prompt", scriptPage("document.title = 'Name: ' + prompt('Your name?', 'nobody');"));
    m_server.setPage("/other", titledPage("Other"));
    QVERIFY(WebBrowserFactory::warmUp());
}

void TestEngineMessages::init()
{
    m_browser.reset(WebBrowserFactory::create(nullptr));
    QVERIFY(m_browser);
    m_browser->resize(640, 480);
    m_browser->show();
}

void TestEngineMessages::cleanup()
{
    m_browser.reset();
}

void TestEngineMessages::messageBlocksOnlyItsWindow()
{
    // Another window of the program, used while the message shows.
    QWidget other;
    auto *button = new QPushButton(QStringLiteral("Other window"), &other);
    other.resize(200, 100);
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    QSignalSpy clicks(button, &QPushButton::clicked);
    QString title;
    bool frontOfItsWindow = false;
    MessageAnswerer answerer([&](QDialog *message, int) {
        title = message->windowTitle();
        frontOfItsWindow = message->parentWidget() && message->parentWidget()->window() == m_browser.get();
        // The other window takes the user's click; then the message is answered.
        QTest::mouseClick(button, Qt::LeftButton);
        press(message, QDialogButtonBox::Ok);
    });

    QVERIFY(m_browser->Navigate(m_server.url("/alert").toString()));
    QTRY_COMPARE_WITH_TIMEOUT(m_browser->LocationName(), QStringLiteral("Answered"), LoadTimeout);
    QCOMPARE(answerer.applicationModal, 0);
    QCOMPARE(answerer.answered, 1);
    QVERIFY(title.contains(QStringLiteral("127.0.0.1")));
    QVERIFY(frontOfItsWindow);
    QCOMPARE(clicks.size(), 1);
}

void TestEngineMessages::closingTheWindowEndsItsMessage()
{
    QPointer<QDialog> shown;
    MessageAnswerer answerer([&](QDialog *message, int) {
        shown = message;
        // The window goes while its page waits for the answer.
        m_browser.reset();
    });
    QVERIFY(m_browser->Navigate(m_server.url("/alert").toString()));
    QTRY_VERIFY_WITH_TIMEOUT(answerer.answered == 1 && !m_browser, LoadTimeout);
    QTRY_VERIFY(!shown);
    QCOMPARE(answerer.applicationModal, 0);

    // The engine goes on for the other windows.
    init();
    QVERIFY(m_browser->Navigate(m_server.url("/other").toString()));
    QTRY_COMPARE_WITH_TIMEOUT(m_browser->LocationName(), QStringLiteral("Other"), LoadTimeout);
}

void TestEngineMessages::repeatedMessagesCanBeStopped()
{
    QList<bool> offered;
    MessageAnswerer answerer([&](QDialog *message, int) {
        auto *stop = message->findChild<QCheckBox *>(QStringLiteral("stopMessages"));
        offered << bool(stop);
        if (stop && offered.size() == 2)
            stop->setChecked(true);
        press(message, QDialogButtonBox::Ok);
    });

    QVERIFY(m_browser->Navigate(m_server.url("/run").toString()));
    // Stopped at the second: the rest are answered as dismissed, the question too.
    QTRY_COMPARE_WITH_TIMEOUT(m_browser->LocationName(), QStringLiteral("Dismissed"), LoadTimeout);
    QCOMPARE(answerer.applicationModal, 0);
    QCOMPARE(offered, (QList<bool>{false, true}));

    // A new page of the same site shows its messages again, from the start; also when the
    // user sends the window there while the last page still loads.
    QVERIFY(m_browser->Busy());
    offered.clear();
    QVERIFY(m_browser->Navigate(m_server.url("/run").toString()));
    QTRY_COMPARE_WITH_TIMEOUT(offered.size(), 2, LoadTimeout);
    QCOMPARE(offered, (QList<bool>{false, true}));
    QTRY_COMPARE_WITH_TIMEOUT(m_browser->LocationName(), QStringLiteral("Dismissed"), LoadTimeout);
    QCOMPARE(answerer.answered, 4);
}

void TestEngineMessages::promptGivesTheTypedAnswer()
{
    QString offeredText;
    MessageAnswerer answerer([&](QDialog *message, int) {
        auto *answer = message->findChild<QLineEdit *>(QStringLiteral("answer"));
        QVERIFY(answer);
        offeredText = answer->text();
        answer->setText(QStringLiteral("Ada"));
        press(message, QDialogButtonBox::Ok);
    });
    QVERIFY(m_browser->Navigate(m_server.url("/prompt").toString()));
    QTRY_COMPARE_WITH_TIMEOUT(m_browser->LocationName(), QStringLiteral("Name: Ada"), LoadTimeout);
    QCOMPARE(offeredText, QStringLiteral("nobody"));
    QCOMPARE(answerer.applicationModal, 0);
}

QTEST_MAIN(TestEngineMessages)
#include "tst_enginemessages.moc"
