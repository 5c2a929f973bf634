/*
 * Runs ReadAloudCommands with a fake speech engine, fake pages and a settings file in a temporary
 * folder. A command takes the active browser window's paragraphs, passes them to the engine one at
 * a time and reports in that window's Label6, which the tests read. Some results are compared at
 * once and others with QTRY, because loading and the move to the next paragraph finish later in
 * the event loop. makeCommands() can be called again on the same folder to act as a later run of
 * the program.
 */
#include "browser/frmbrowser.h"
#include "browserfixture.h"
#include "commands/readaloudcommands.h"
#include "components/pagereader.h"
#include "fakespeechengine.h"
#include "fakewebbrowser.h"
#include "hoststandin.h"
#include "platform/programsettings.h"
#include "preferences/readaloudvoicewindow.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QSlider>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {
// The number of entries is the "of 3" in the status lines expected below.
const QStringList Paragraphs = {"One.", "Two.", "Three."};

// Finds the message by object name among the top-level widgets, hidden ones included. An empty
// result therefore means that the box has been destroyed, not merely closed.
QList<QMessageBox *> messages()
{
    QList<QMessageBox *> found;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *box = qobject_cast<QMessageBox *>(widget); box && box->objectName() == "readAloudMessage")
            found.append(box);
    }
    return found;
}
} // namespace

// Reading aloud from the menu on the active browser window: what its status line says, the
// message when there is no engine, and the voice, speed and volume kept in the settings.
class TestReadAloudCommands : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void statusLineFollowsTheReading();
    void withoutABrowserWindow();
    void noEngineSaidOnce();
    void choicesKeptInTheSettings();

private:
    frmBrowser *openBrowserWindow();
    void makeCommands();

    std::unique_ptr<BrowserFixture> m_fixture;
    std::unique_ptr<HostStandIn> m_host;
    std::unique_ptr<QTemporaryDir> m_config;
    std::unique_ptr<ProgramSettings> m_settings;
    std::unique_ptr<FakeSpeechEngine> m_engine;
    std::unique_ptr<ReadAloudCommands> m_commands;
};

void TestReadAloudCommands::init()
{
    m_fixture = std::make_unique<BrowserFixture>();
    QVERIFY(m_fixture->isValid());
    m_host = std::make_unique<HostStandIn>();
    m_host->show();
    m_config = std::make_unique<QTemporaryDir>();
    QVERIFY(m_config->isValid());
    m_engine = std::make_unique<FakeSpeechEngine>();
    makeCommands();
}

// Reads the same settings path each time, so a second call sees what the first commands saved. The
// old commands go first because they were built on the settings object replaced here.
void TestReadAloudCommands::makeCommands()
{
    m_commands.reset();
    m_settings = std::make_unique<ProgramSettings>(m_config->filePath("pellisto/settings.json"));
    m_commands = std::make_unique<ReadAloudCommands>(*m_host, *m_engine, *m_settings);
}

void TestReadAloudCommands::cleanup()
{
    // A check that fails ends its test early and can leave a message open, which the next test
    // would then count as its own.
    qDeleteAll(messages());
    // The commands go before the settings and the engine they were built on.
    m_commands.reset();
    m_settings.reset();
    m_engine.reset();
    m_host.reset();
    m_config.reset();
    m_fixture.reset();
}

// The window opened last becomes the active one, which is where the commands read.
frmBrowser *TestReadAloudCommands::openBrowserWindow()
{
    frmBrowser *window = BrowserFixture::openInFrame(m_host->mdiArea);
    BrowserFixture::fakeOf(window)->setReadableText(Paragraphs);
    return window;
}

void TestReadAloudCommands::statusLineFollowsTheReading()
{
    frmBrowser *other = openBrowserWindow();
    frmBrowser *window = openBrowserWindow();
    QCOMPARE(m_host->activeBrowser(), window);
    // Noted before reading starts, to compare at the end.
    const QString otherStatus = other->findChild<QLabel *>(QStringLiteral("Label6"))->text();
    // The engine now waits for finishUtterance() instead of finishing each utterance by itself, so
    // the test can stop at a known paragraph.
    m_engine->setSpeakAlone(false);

    m_commands->readAloud();
    QCOMPARE(window->findChild<QLabel *>(QStringLiteral("Label6"))->text(),
             QStringLiteral("Reading aloud: starting"));
    QTRY_COMPARE(window->findChild<QLabel *>(QStringLiteral("Label6"))->text(),
                 QStringLiteral("Reading aloud: paragraph 1 of 3"));
    // Just the first paragraph has been handed over; the second follows when the engine reports
    // the first as finished.
    QCOMPARE(m_engine->said, QStringList{"One."});
    m_engine->finishUtterance();
    QTRY_COMPARE(window->findChild<QLabel *>(QStringLiteral("Label6"))->text(),
                 QStringLiteral("Reading aloud: paragraph 2 of 3"));

    m_commands->pauseOrResume();
    QCOMPARE(window->findChild<QLabel *>(QStringLiteral("Label6"))->text(),
             QStringLiteral("Reading aloud paused: paragraph 2 of 3"));
    QCOMPARE(m_engine->pauses, 1);
    // The same command resumes when reading is paused, and the paragraph number stays at 2.
    m_commands->pauseOrResume();
    QCOMPARE(window->findChild<QLabel *>(QStringLiteral("Label6"))->text(),
             QStringLiteral("Reading aloud: paragraph 2 of 3"));
    QCOMPARE(m_engine->resumes, 1);

    m_commands->stopReading();
    QCOMPARE(window->findChild<QLabel *>(QStringLiteral("Label6"))->text(), QString());
    QCOMPARE(m_engine->stops, 1);
    QCOMPARE(m_commands->reader().state(), PageReader::State::Ready);
    // The other window's status line was left alone.
    QCOMPARE(other->findChild<QLabel *>(QStringLiteral("Label6"))->text(), otherStatus);
}

void TestReadAloudCommands::withoutABrowserWindow()
{
    m_commands->readAloud();
    QCOMPARE(m_commands->reader().state(), PageReader::State::Ready);
    // Without a page to read, the engine is not even loaded.
    QCOMPARE(m_engine->loads, 0);
}

void TestReadAloudCommands::noEngineSaidOnce()
{
    const QString why = QStringLiteral("Install the package speech-dispatcher-espeak-ng.");
    m_engine->setUnavailable(why);
    frmBrowser *window = openBrowserWindow();
    QSignalSpy told(m_commands.get(), &ReadAloudCommands::toldUnavailable);

    m_commands->readAloud();
    QTRY_COMPARE(messages().size(), 1);
    QCOMPARE(messages().first()->text(), why);
    QCOMPARE(window->findChild<QLabel *>(QStringLiteral("Label6"))->text(),
             QStringLiteral("Reading aloud is not available: ") + why);
    QCOMPARE(told.size(), 1);
    messages().first()->close();
    // Waits for the box to be destroyed, so that the check after the second attempt cannot find
    // this one.
    QTRY_VERIFY(messages().isEmpty());

    // Again: the status line says it, no second message.
    window->findChild<QLabel *>(QStringLiteral("Label6"))->clear();
    m_engine->setUnavailable(why);
    m_commands->readAloud();
    // The label was cleared before this attempt, so the text can come from nowhere but the second
    // one.
    QTRY_COMPARE(window->findChild<QLabel *>(QStringLiteral("Label6"))->text(),
                 QStringLiteral("Reading aloud is not available: ") + why);
    QVERIFY(messages().isEmpty());
    // Still the signal from the first attempt: the count covers both.
    QCOMPARE(told.size(), 1);
    QVERIFY(m_engine->said.isEmpty());
}

void TestReadAloudCommands::choicesKeptInTheSettings()
{
    m_engine->setVoices({{"Anna", QLocale(QLocale::German, QLocale::Germany)},
                         {"Kal", QLocale(QLocale::English, QLocale::UnitedStates)}});
    m_commands->chooseVoice();
    ReadAloudVoiceWindow *window = m_commands->voiceWindow();
    QVERIFY(window);
    // The list fills once the engine has loaded: automatic first, then each voice.
    QTRY_COMPARE(window->voiceBox()->count(), 3);
    QCOMPARE(window->voiceBox()->currentIndex(), 0);
    // Looked up by the voice name stored as item data, so the test does not depend on where the
    // voice stands in the list.
    window->voiceBox()->setCurrentIndex(window->voiceBox()->findData(QStringLiteral("Anna")));
    window->rateSlider()->setValue(-5);
    window->volumeSlider()->setValue(40);
    // The rate slider counts in tenths, so -5 gives -0.5; the volume slider counts in hundredths,
    // so 40 gives 0.4. The engine gets both at once, without the window being closed first.
    QCOMPARE(m_engine->rate(), -0.5);
    QCOMPARE(m_engine->volume(), 0.4);
    window->close();

    // A later run reads them back and uses them.
    m_commands.reset();
    auto *engine = new FakeSpeechEngine;
    // Deletes the old engine, which is why the commands built on it were reset before. The plain
    // pointer is kept for the fake's own members, while m_engine owns the object.
    m_engine.reset(engine);
    makeCommands();
    // The saved rate and volume reach the engine as the commands are made, before anything is
    // read.
    QCOMPARE(engine->rate(), -0.5);
    QCOMPARE(engine->volume(), 0.4);
    // The voices come in the other order: Anna was at index 1, after the automatic entry, and is
    // now at 2. A choice saved by position would pick Kal.
    engine->setVoices({{"Kal", QLocale(QLocale::English, QLocale::UnitedStates)},
                       {"Anna", QLocale(QLocale::German, QLocale::Germany)}});
    openBrowserWindow();
    m_commands->readAloud();
    QTRY_COMPARE(m_commands->reader().state(), PageReader::State::Ready);
    // This engine was not told to wait, so it goes through all three paragraphs before the reader
    // is ready again.
    QCOMPARE(engine->said, Paragraphs);
    QCOMPARE(engine->voice(), QStringLiteral("Anna"));

    m_commands->chooseVoice();
    QTRY_COMPARE(m_commands->voiceWindow()->voiceBox()->count(), 3);
    QCOMPARE(m_commands->voiceWindow()->voiceBox()->currentData().toString(), QStringLiteral("Anna"));
    QCOMPARE(m_commands->voiceWindow()->rateSlider()->value(), -5);
    QCOMPARE(m_commands->voiceWindow()->volumeSlider()->value(), 40);
    m_commands->voiceWindow()->close();
}

QTEST_MAIN(TestReadAloudCommands)
#include "tst_readaloudcommands.moc"
