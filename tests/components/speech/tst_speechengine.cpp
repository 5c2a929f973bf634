#include "nullaudiosink.h"

#include "components/qtspeechengine.h"

#include <QTextToSpeech>
#include <QtTest>

namespace {
// The engine starts within seconds; speaking a sentence takes about as long as hearing it.
constexpr int SpeechTimeout = 60000;
} // namespace

// The real speech engine (flite, in the process) speaking into a null audio sink that the
// test starts: what a user hears, without a sound card.
class TestSpeechEngine : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void speaksAndFinishes();
    void stopEndsTheUtterance();

private:
    NullAudioSink m_sink;
    std::unique_ptr<QtSpeechEngine> m_engine;
};

void TestSpeechEngine::initTestCase()
{
    if (!QTextToSpeech::availableEngines().contains(QStringLiteral("flite")))
        QSKIP("The flite speech engine is not installed (package qt6-speech-flite-plugin)");
    const QString why = m_sink.start();
    if (!why.isEmpty())
        QSKIP(qPrintable(QStringLiteral("No null audio sink: ") + why));
    m_engine = std::make_unique<QtSpeechEngine>(QStringList{QStringLiteral("flite")});
    QSignalSpy loaded(m_engine.get(), &SpeechEngine::loaded);
    QSignalSpy unavailable(m_engine.get(), &SpeechEngine::unavailable);
    m_engine->load();
    QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty() || !unavailable.isEmpty(), SpeechTimeout);
    QVERIFY2(unavailable.isEmpty(), qPrintable(unavailable.value(0).value(0).toString()));
    QCOMPARE(m_engine->engineName(), QStringLiteral("flite"));
    QVERIFY(!m_engine->voices().isEmpty());
}

void TestSpeechEngine::speaksAndFinishes()
{
    QSignalSpy started(m_engine.get(), &SpeechEngine::started);
    QSignalSpy finished(m_engine.get(), &SpeechEngine::finished);
    QSignalSpy failed(m_engine.get(), &SpeechEngine::failed);
    m_engine->setRate(0.5);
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
