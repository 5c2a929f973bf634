/*
 * Imitates the timing of a speech engine: load() and say() only queue their answers, and the
 * signals come on later turns of the event loop. m_utterance holds the current number, and each
 * delayed speaking step compares it with the one it captured, so stop() or a newer say() makes the
 * older step do nothing.
 */
#include "fakespeechengine.h"

#include <QTimer>

FakeSpeechEngine::FakeSpeechEngine(QObject *parent) : SpeechEngine(parent) {}

void FakeSpeechEngine::load()
{
    ++loads;
    if (m_loaded || m_loading)
        return;
    m_loading = true;
    // An engine answers later, never within the call; one that could not start tries
    // again on the next call.
    QTimer::singleShot(0, this, [this] {
        m_loading = false;
        if (!m_unavailable.isEmpty()) {
            emit unavailable(m_unavailable);
            return;
        }
        m_loaded = true;
        emit loaded();
    });
}

void FakeSpeechEngine::say(int utterance, const QString &text)
{
    said.append(text);
    m_utterance = utterance;
    QTimer::singleShot(0, this, [this, utterance] {
        if (m_utterance != utterance)
            return;
        emit started(utterance);
        if (m_alone)
            QTimer::singleShot(0, this, [this, utterance] {
                if (m_utterance == utterance && !m_paused)
                    finishUtterance();
            });
    });
}

void FakeSpeechEngine::stop()
{
    ++stops;
    m_utterance = 0;
    m_paused = false;
}

void FakeSpeechEngine::pause()
{
    ++pauses;
    m_paused = true;
}

void FakeSpeechEngine::resume()
{
    ++resumes;
    m_paused = false;
    // A finishing step that ran during the pause did nothing, so another one is queued here.
    if (m_alone && m_utterance != 0)
        QTimer::singleShot(0, this, [this, utterance = m_utterance] {
            if (m_utterance == utterance && !m_paused)
                finishUtterance();
        });
}

void FakeSpeechEngine::finishUtterance()
{
    const int utterance = m_utterance;
    if (utterance == 0)
        return;
    // Cleared before the signal, so a say() called from a slot of finished() keeps its new number.
    m_utterance = 0;
    emit finished(utterance);
}
