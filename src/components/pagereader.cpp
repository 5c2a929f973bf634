/*
 * Speaks the text of a page one paragraph at a time, once two independent answers are in: the
 * page's first text and the loaded engine. read() asks for both, and whichever comes last starts
 * sayNext(); after that a finished utterance leads to the next one until the total is reached.
 * More text is fetched into a small buffer while a paragraph is spoken. The count in m_reading
 * sorts out late text, and the utterance number late engine signals, so stopping waits for
 * neither.
 */
#include "pagereader.h"

#include "readabletext.h"
#include "speechengine.h"
#include "voicechoice.h"
#include "webbrowser.h"

#include <QLocale>

#include <algorithm>

namespace {
// Fetches the next part while this many paragraphs are still waiting to be read.
constexpr int FetchAhead = 4;
} // namespace

PageReader::PageReader(SpeechEngine &engine, QObject *parent) : QObject(parent), m_engine(engine)
{
    connect(&m_engine, &SpeechEngine::loaded, this, &PageReader::engineLoaded);
    connect(&m_engine, &SpeechEngine::unavailable, this, &PageReader::engineUnavailable);
    connect(&m_engine, &SpeechEngine::started, this, &PageReader::engineStarted);
    connect(&m_engine, &SpeechEngine::finished, this, &PageReader::engineFinished);
    connect(&m_engine, &SpeechEngine::failed, this, &PageReader::engineFailed);
}

PageReader::~PageReader()
{
    // The engine is borrowed and must outlive the reader; left alone, it would speak on without
    // it.
    if (m_state != State::Ready)
        m_engine.stop();
}

WebBrowser *PageReader::page() const { return m_page; }

QString PageReader::statusText(State state, int paragraph, int total)
{
    switch (state) {
    case State::Ready:
        return {};
    case State::Starting:
        return QStringLiteral("Reading aloud: starting");
    case State::Speaking:
        return QStringLiteral("Reading aloud: paragraph %1 of %2").arg(paragraph).arg(total);
    case State::Paused:
        return QStringLiteral("Reading aloud paused: paragraph %1 of %2").arg(paragraph).arg(total);
    }
    return {};
}

bool PageReader::read(WebBrowser *page)
{
    stop();
    if (!page)
        return false;
    m_page = page;
    // A new page, a reload or the component's end ends the reading of this one.
    m_pageConnections.append(connect(page, &WebBrowser::NavigateComplete2, this, &PageReader::stop));
    m_pageConnections.append(connect(page, &QObject::destroyed, this, &PageReader::stop));
    setState(State::Starting);
    fetch(0);
    if (m_state == State::Ready)
        return false;
    m_engine.load();
    // An engine loaded for an earlier reading need not signal again, so the slot is called here. A
    // second call does no harm: it acts only while no utterance is set.
    if (m_engine.isLoaded())
        engineLoaded();
    return true;
}

void PageReader::pause()
{
    if (m_state != State::Speaking)
        return;
    m_engine.pause();
    setState(State::Paused);
}

void PageReader::resume()
{
    if (m_state != State::Paused)
        return;
    // Set before sayNext(), which may find the text at its end and go to Ready; set afterwards,
    // Speaking would cover that up.
    setState(State::Speaking);
    // Paused between two paragraphs: the next one starts now.
    if (m_utterance == 0)
        sayNext();
    else
        m_engine.resume();
}

void PageReader::stop()
{
    // Text still on its way now belongs to an earlier reading, and the callback in fetch() drops
    // it.
    ++m_reading;
    if (m_state != State::Ready) {
        if (m_utterance != 0 || m_state == State::Paused)
            m_engine.stop();
    }
    end();
}

// Clears what belongs to one reading. m_lastUtterance is kept, so a late signal for an old
// utterance cannot match a new number. The state changes last, so that listeners find the fields
// already cleared.
void PageReader::end()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_pageConnections))
        disconnect(connection);
    m_pageConnections.clear();
    m_page = nullptr;
    m_fetching = false;
    m_textKnown = false;
    m_voiceChosen = false;
    m_language.clear();
    m_buffer.clear();
    m_bufferFirst = 0;
    m_next = 0;
    m_current = 0;
    m_total = 0;
    m_utterance = 0;
    setState(State::Ready);
}

void PageReader::setVoice(const QString &name) { m_chosenVoice = name; }

void PageReader::setRate(double rate) { m_engine.setRate(rate); }

void PageReader::setVolume(double volume) { m_engine.setVolume(volume); }

void PageReader::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged(state);
}

// Asks for the paragraphs from first on, one request at a time. The answer counts only if the
// reader still exists and is in the same reading; a refused request ends the reading.
void PageReader::fetch(int first)
{
    if (m_fetching || !m_page)
        return;
    const int reading = m_reading;
    QPointer<PageReader> self(this);
    m_fetching = true;
    const bool offered = m_page->readableText(first, [self, reading](const ReadableText &text) {
        if (self && self->m_reading == reading)
            self->textArrived(text);
    });
    if (!offered)
        stop();
}

void PageReader::textArrived(const ReadableText &text)
{
    m_fetching = false;
    const bool first = !m_textKnown;
    m_textKnown = true;
    if (first) {
        m_language = text.language;
        if (text.total <= 0) {
            stop();
            emit nothingToRead();
            return;
        }
    }
    m_total = text.total;
    // A part that does not follow the one before (the page answered out of turn) is not read.
    if (text.first == m_bufferFirst + m_buffer.size())
        m_buffer.append(text.paragraphs);
    if (text.paragraphs.isEmpty() && m_bufferFirst + m_buffer.size() < m_total) {
        // The page no longer has the text it counted (it was replaced meanwhile).
        stop();
        return;
    }
    // Said now only when nothing is being said: the paragraph waited for this part.
    const bool waiting = m_state == State::Starting || m_state == State::Speaking;
    // Without a loaded engine the text waits in the buffer for engineLoaded(); during a pause it
    // waits for resume().
    if (waiting && m_utterance == 0 && m_engine.isLoaded())
        sayNext();
}

void PageReader::engineLoaded()
{
    if (m_state == State::Starting && m_textKnown && m_utterance == 0)
        sayNext();
}

void PageReader::engineUnavailable(const QString &why)
{
    if (m_state == State::Ready)
        return;
    stop();
    emit unavailable(why);
}

void PageReader::engineStarted(int utterance)
{
    // Only Starting moves on, so a late start signal does not undo a pause.
    if (utterance == m_utterance && m_state == State::Starting)
        setState(State::Speaking);
}

void PageReader::engineFinished(int utterance)
{
    if (utterance != m_utterance || m_utterance == 0)
        return;
    // Done during a pause too: resume() then sees that no utterance is left to go on with and says
    // the next paragraph.
    m_utterance = 0;
    ++m_next;
    if (m_state == State::Paused)
        return;
    sayNext();
}

void PageReader::engineFailed(const QString &why)
{
    if (m_state == State::Ready)
        return;
    stop();
    emit unavailable(why);
}

// Runs once per reading, when the engine's voices and the page's language are both known. A chosen
// name that the engine lacks falls through to a choice by language.
void PageReader::chooseVoice()
{
    if (m_voiceChosen)
        return;
    m_voiceChosen = true;
    const QList<SpeechEngine::Voice> voices = m_engine.voices();
    const bool chosen = !m_chosenVoice.isEmpty()
                        && std::any_of(voices.begin(), voices.end(),
                                       [this](const SpeechEngine::Voice &voice) { return voice.name == m_chosenVoice; });
    if (chosen) {
        m_engine.setVoice(m_chosenVoice);
        return;
    }
    const QLocale locale = VoiceChoice::pick(m_engine.locales(), m_language, QLocale::system());
    if (locale.language() != QLocale::C)
        m_engine.setLocale(locale);
}

// Says paragraph m_next, or fetches it and returns, in which case textArrived() calls again.
// Example: the buffer holds paragraphs 6 to 10 of 30 and m_next is 7. Index 1 drops paragraph 6,
// four remain, and as that is not above FetchAhead, the part from 11 on is requested while 7 is
// spoken.
void PageReader::sayNext()
{
    if (m_next >= m_total) {
        end();
        return;
    }
    const int index = m_next - m_bufferFirst;
    if (index >= m_buffer.size()) {
        fetch(m_bufferFirst + int(m_buffer.size()));
        return;
    }
    // What was read is let go.
    m_buffer.erase(m_buffer.begin(), m_buffer.begin() + index);
    m_bufferFirst = m_next;
    const QString text = m_buffer.first();
    if (m_bufferFirst + m_buffer.size() < m_total && m_buffer.size() <= FetchAhead)
        fetch(m_bufferFirst + int(m_buffer.size()));

    chooseVoice();
    // Numbered before say(), so that the engine's signals for this paragraph find their match.
    m_utterance = ++m_lastUtterance;
    m_current = m_next + 1;
    m_engine.say(m_utterance, text);
    emit progress(m_current, m_total);
}
