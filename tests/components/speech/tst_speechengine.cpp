#include "nullaudiosink.h"

#include "components/qtspeechengine.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextToSpeech>
#include <QtTest>

#include <algorithm>

namespace {
// The engine starts within seconds; speaking a sentence takes about as long as hearing it.
constexpr int SpeechTimeout = 60000;
} // namespace

// The real speech engine (the speech server with espeak-ng, started for the test's own
// runtime folder) speaking into a null audio sink that the test starts: what a user
// hears, without a sound card. The server ends by itself a few seconds after its last
// client.
class TestSpeechEngine : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void speaksAndFinishes();
    void stopEndsTheUtterance();

private:
    QTemporaryDir m_home;
    NullAudioSink m_sink;
    std::unique_ptr<QtSpeechEngine> m_engine;
};

void TestSpeechEngine::initTestCase()
{
    if (!QTextToSpeech::availableEngines().contains(QStringLiteral("speechd")))
        QSKIP("The speech server's engine is not installed (package qt6-speech-speechd-plugin)");
    if (QStandardPaths::findExecutable(QStringLiteral("speech-dispatcher")).isEmpty())
        QSKIP("The speech server is not installed (package speech-dispatcher-espeak-ng)");
    const QString why = m_sink.start();
    if (!why.isEmpty())
        QSKIP(qPrintable(QStringLiteral("No null audio sink: ") + why));
    // The speech server the engine starts is the test's own: its socket, settings and log
    // go to a folder of the test.
    QVERIFY(m_home.isValid());
    QVERIFY(QDir(m_home.path()).mkpath(QStringLiteral("runtime")));
    QFile::setPermissions(m_home.filePath(QStringLiteral("runtime")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", m_home.filePath(QStringLiteral("runtime")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", m_home.filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("XDG_CACHE_HOME", m_home.filePath(QStringLiteral("cache")).toLocal8Bit());
    qputenv("HOME", m_home.path().toLocal8Bit());

    m_engine = std::make_unique<QtSpeechEngine>();
    QSignalSpy loaded(m_engine.get(), &SpeechEngine::loaded);
    QSignalSpy unavailable(m_engine.get(), &SpeechEngine::unavailable);
    m_engine->load();
    QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty() || !unavailable.isEmpty(), SpeechTimeout);
    QVERIFY2(unavailable.isEmpty(), qPrintable(unavailable.value(0).value(0).toString()));
    QCOMPARE(m_engine->engineName(), QStringLiteral("speechd"));
    // espeak-ng's languages, among them English and German.
    const QList<QLocale> locales = m_engine->locales();
    const auto speaks = [&locales](QLocale::Language language) {
        return std::any_of(locales.begin(), locales.end(),
                           [language](const QLocale &locale) { return locale.language() == language; });
    };
    QVERIFY(speaks(QLocale::English));
    QVERIFY(speaks(QLocale::German));
    QVERIFY(!m_engine->voices().isEmpty());
}

void TestSpeechEngine::speaksAndFinishes()
{
    QSignalSpy started(m_engine.get(), &SpeechEngine::started);
    QSignalSpy finished(m_engine.get(), &SpeechEngine::finished);
    QSignalSpy failed(m_engine.get(), &SpeechEngine::failed);
    m_engine->setRate(0.5);
    m_engine->setLocale(QLocale(QLocale::German, QLocale::Germany));
    m_engine->setVolume(0.5);
    m_engine->say(7, QStringLiteral("Read aloud."));
    QVERIFY(finished.wait(SpeechTimeout));
    QVERIFY2(failed.isEmpty(), qPrintable(failed.value(0).value(0).toString()));
    QCOMPARE(started.size(), 1);
    QCOMPARE(started.at(0).at(0).toInt(), 7);
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.at(0).at(0).toInt(), 7);

    // The next utterance goes the same way.
    m_engine->say(8, QStringLiteral("Again."));
    QVERIFY(finished.wait(SpeechTimeout));
    QCOMPARE(started.size(), 2);
    QCOMPARE(finished.at(1).at(0).toInt(), 8);
    QVERIFY(failed.isEmpty());
}

void TestSpeechEngine::stopEndsTheUtterance()
{
    QSignalSpy started(m_engine.get(), &SpeechEngine::started);
    QSignalSpy finished(m_engine.get(), &SpeechEngine::finished);
    m_engine->say(9, QStringLiteral("This sentence is long enough to be stopped well before its end, "
                                     "for it goes on and on about nothing in particular."));
    QVERIFY(started.wait(SpeechTimeout));
    m_engine->stop();
    // A stopped utterance never reports its end; the engine speaks the next one.
    m_engine->say(10, QStringLiteral("Next."));
    QVERIFY(finished.wait(SpeechTimeout));
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.at(0).at(0).toInt(), 10);
}

QTEST_GUILESS_MAIN(TestSpeechEngine)
#include "tst_speechengine.moc"
