/*
 * Runs Qt's text to speech on a thread of its own, so that slow speech calls do not block the GUI
 * thread. Calls on QtSpeechEngine are queued to the Worker, which alone touches the QTextToSpeech;
 * results come back as steps queued to the front object. Calls run in the order they were made, so
 * a rate set before load() is known when the engine is created, and a stop() followed by say()
 * does not silence the new text. The first load() starts the thread and the destructor ends it.
 */
#include "qtspeechengine.h"

#include <QLibraryInfo>
#include <QPointer>
#include <QTextToSpeech>

#include <optional>

namespace {
// The speech server, with the voices of espeak-ng for most languages. Not flite: its Qt 6.4
// plugin fails every text after one that played to its end and at times crashes the process.
const QStringList DefaultEngines = {QStringLiteral("speechd")};
}

// Owns the QTextToSpeech on the engine's thread and tells the engine object what happens,
// by calls queued to the GUI thread.
class QtSpeechEngine::Worker : public QObject
{
public:
    explicit Worker(QtSpeechEngine *front) : m_front(front) {}
    ~Worker() override
    {
        if (m_speech)
            m_speech->stop();
        delete m_speech;
    }

    // Takes the first engine in the wanted order that is installed and starts; one that fails is
    // noted and deleted. With "a" and "b" wanted and only "b" installed, "a" is passed over
    // unmentioned. The message that no engine is installed is used only when none was tried.
    void load(const QStringList &wanted)
    {
        const QStringList installed = QTextToSpeech::availableEngines();
        const QStringList order = wanted.isEmpty() ? DefaultEngines : wanted;
        QStringList problems;
        for (const QString &engine : std::as_const(order)) {
            if (!installed.contains(engine))
                continue;
            auto *speech = new QTextToSpeech(engine);
            // A missing audio output is known at once; it would fail every utterance.
            if (speech->state() == QTextToSpeech::Error
                || speech->errorReason() == QTextToSpeech::ErrorReason::Playback) {
                problems.append(QStringLiteral("%1: %2").arg(engine, speech->errorString().isEmpty()
                                                                         ? QStringLiteral("it did not start")
                                                                         : speech->errorString()));
                delete speech;
                continue;
            }
            use(engine, speech);
            return;
        }
        const QString why = problems.isEmpty()
                                    ? QtSpeechEngine::noEngineMessage()
                                    : QStringLiteral("No speech engine could start (%1). Reading aloud needs "
                                                     "the speech server with its voices (package "
                                                     "speech-dispatcher-espeak-ng) and a sound output.")
                                              .arg(problems.join(QStringLiteral("; ")));
        tell([why](QtSpeechEngine *front) { front->workerUnavailable(why); });
    }

    void say(int utterance, const QString &text)
    {
        if (!m_speech)
            return;
        // Number and flag are set before the text is handed over, because stateChanged() counts
        // what is reported from then on for this utterance.
        m_utterance = utterance;
        m_started = false;
        m_speech->say(text);
    }

    void stop()
    {
        // Cleared first, so that the Ready which stopping brings is not taken for a finished
        // utterance.
        m_utterance = 0;
        if (m_speech)
            m_speech->stop();
    }

    void pause()
    {
        if (m_speech)
            m_speech->pause();
    }

    void resume()
    {
        if (m_speech)
            m_speech->resume();
    }

    // Uses the first voice of that name; an unknown name leaves the voice as it was.
    void setVoice(const QString &name)
    {
        if (!m_speech)
            return;
        const QList<QVoice> voices = m_speech->availableVoices();
        for (const QVoice &voice : voices) {
            if (voice.name() == name) {
                m_speech->setVoice(voice);
                return;
            }
        }
    }

    // Kept for an engine still loading, which takes them once it is there.
    void setLocale(const QLocale &locale)
    {
        if (m_speech)
            m_speech->setLocale(locale);
    }

    void setRate(double rate)
    {
        // Remembered even without an engine, for take() to apply later. Values out of range are
        // cut: 1.5 becomes 1.0.
        m_rate = qBound(-1.0, rate, 1.0);
        if (m_speech)
            m_speech->setRate(*m_rate);
    }

    void setVolume(double volume)
    {
        m_volume = qBound(0.0, volume, 1.0);
        if (m_speech)
            m_speech->setVolume(*m_volume);
    }

private:
    // A step gets the front object and copies of its data, not the worker, whose fields belong to
    // the other thread. With m_front as the context, Qt drops steps still queued when that object
    // is destroyed.
    template<typename Step>
    void tell(Step step)
    {
        QMetaObject::invokeMethod(
                m_front, [front = m_front, step] { step(front); }, Qt::QueuedConnection);
    }

    // Copies voices and locales into plain values, so that the GUI thread can list them without
    // calling the QTextToSpeech.
    void use(const QString &engine, QTextToSpeech *speech)
    {
        take(speech);
        QList<Voice> voices;
        const QList<QVoice> available = speech->availableVoices();
        voices.reserve(available.size());
        for (const QVoice &voice : available)
            voices.append(Voice{voice.name(), voice.locale()});
        const QList<QLocale> locales = speech->availableLocales();
        tell([engine, voices, locales](QtSpeechEngine *front) { front->workerLoaded(engine, voices, locales); });
    }

    // Takes ownership; the destructor deletes the object. No earlier engine is lost here, as the
    // front object refuses to load again once one is loaded.
    void take(QTextToSpeech *speech)
    {
        m_speech = speech;
        if (m_rate)
            speech->setRate(*m_rate);
        if (m_volume)
            speech->setVolume(*m_volume);
        QObject::connect(speech, &QTextToSpeech::stateChanged, this, [this](QTextToSpeech::State state) {
            stateChanged(state);
        });
    }

    // An engine reports Ready also for a stop and before it starts a text; an utterance
    // has finished only when it was heard speaking first.
    void stateChanged(QTextToSpeech::State state)
    {
        // For utterance 7, a Ready before any sound is ignored, Speaking gives started(7) and the
        // next Ready finished(7). The number is then 0, and further changes are ignored until the
        // next say().
        const int utterance = m_utterance;
        if (utterance == 0)
            return;
        switch (state) {
        case QTextToSpeech::Speaking:
            // Speaking is reported again after a pause; the flag keeps started to one signal per
            // utterance.
            if (!m_started) {
                m_started = true;
                tell([utterance](QtSpeechEngine *front) { emit front->started(utterance); });
            }
            break;
        case QTextToSpeech::Ready:
            if (m_started) {
                m_utterance = 0;
                tell([utterance](QtSpeechEngine *front) { emit front->finished(utterance); });
            }
            break;
        case QTextToSpeech::Error: {
            // Cleared so that a Ready after the error does not also report the utterance as
            // finished.
            m_utterance = 0;
            const QString why = m_speech->errorString();
            tell([why](QtSpeechEngine *front) {
                emit front->failed(why.isEmpty() ? QStringLiteral("The speech engine failed.") : why);
            });
            break;
        }
        case QTextToSpeech::Paused:
            break;
        }
    }

    QtSpeechEngine *m_front;
    QTextToSpeech *m_speech = nullptr;
    int m_utterance = 0;
    bool m_started = false;

    // Empty until a caller sets them; until then an engine keeps its own defaults.
    std::optional<double> m_rate;
    std::optional<double> m_volume;
};

// The worker has no parent, since Qt does not move a child object to another thread. The thread is
// not started yet: calls made before load() wait in the worker's queue.
QtSpeechEngine::QtSpeechEngine(const QStringList &engines, QObject *parent)
    : SpeechEngine(parent), m_engines(engines), m_worker(new Worker(this))
{
    m_thread.setObjectName(QStringLiteral("speech"));
    m_worker->moveToThread(&m_thread);
}

QtSpeechEngine::~QtSpeechEngine()
{
    // The thread was not started, so load() has not run and the worker holds no speech object; it
    // can be deleted from this thread.
    if (!m_thread.isRunning()) {
        delete m_worker;
        return;
    }
    // The engine's objects belong to its thread and go there, after whatever it still does.
    QMetaObject::invokeMethod(m_worker, [worker = m_worker] {
        delete worker;
        QThread::currentThread()->quit();
    });
    // The wait keeps this object alive while the worker may still queue steps to it; a QThread
    // must also not be destroyed while it runs.
    m_thread.wait();
}

QString QtSpeechEngine::noEngineMessage()
{
    // Debian's Qt takes its speech plugin from a package; Qt's own binaries bring it along.
    const QString plugins = QLibraryInfo::path(QLibraryInfo::PluginsPath);
    if (!plugins.startsWith(QLatin1String("/usr/")))
        return QStringLiteral("Reading aloud needs a speech engine, and none came with Qt in %1. Install "
                              "Pellisto again, and the package speech-dispatcher-espeak-ng.")
                .arg(plugins + QStringLiteral("/texttospeech"));
    return QStringLiteral("Reading aloud needs a speech engine, and none is installed. Install the packages "
                          "qt6-speech-speechd-plugin and speech-dispatcher-espeak-ng.");
}

void QtSpeechEngine::load()
{
    if (m_loading || m_loaded)
        return;
    // Stays set after a success and is cleared in workerUnavailable(), so one attempt runs at a
    // time. After a failed one the thread still runs and is used again.
    m_loading = true;
    if (!m_thread.isRunning())
        m_thread.start();
    QMetaObject::invokeMethod(m_worker, [worker = m_worker, engines = m_engines] { worker->load(engines); });
}

void QtSpeechEngine::workerLoaded(const QString &engineName, const QList<Voice> &voices,
                                  const QList<QLocale> &locales)
{
    // Everything is filled in before the signal, since a slot may ask for the voices at once, as
    // PageReader does.
    m_locales = locales;
    m_loaded = true;
    m_engineName = engineName;
    m_voices = voices;
    emit loaded();
}

void QtSpeechEngine::workerUnavailable(const QString &why)
{
    // The next load tries again: the user may have installed or started an engine since.
    m_loading = false;
    emit unavailable(why);
}

void QtSpeechEngine::say(int utterance, const QString &text)
{
    // The arguments are copied into the call, which runs later on the speech thread.
    QMetaObject::invokeMethod(m_worker, [worker = m_worker, utterance, text] { worker->say(utterance, text); });
}

void QtSpeechEngine::stop()
{
    QMetaObject::invokeMethod(m_worker, [worker = m_worker] { worker->stop(); });
}

void QtSpeechEngine::pause()
{
    QMetaObject::invokeMethod(m_worker, [worker = m_worker] { worker->pause(); });
}

void QtSpeechEngine::resume()
{
    QMetaObject::invokeMethod(m_worker, [worker = m_worker] { worker->resume(); });
}

void QtSpeechEngine::setVoice(const QString &name)
{
    QMetaObject::invokeMethod(m_worker, [worker = m_worker, name] { worker->setVoice(name); });
}

void QtSpeechEngine::setLocale(const QLocale &locale)
{
    QMetaObject::invokeMethod(m_worker, [worker = m_worker, locale] { worker->setLocale(locale); });
}

void QtSpeechEngine::setRate(double rate)
{
    QMetaObject::invokeMethod(m_worker, [worker = m_worker, rate] { worker->setRate(rate); });
}

void QtSpeechEngine::setVolume(double volume)
{
    QMetaObject::invokeMethod(m_worker, [worker = m_worker, volume] { worker->setVolume(volume); });
}
