#pragma once

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QStringList>

class SpeechEngine;
class WebBrowser;
struct ReadableText;

// Reads a page aloud, paragraph by paragraph: the selected text, else the page's main
// text. The text comes from the page in parts as the reading goes, so a long page costs
// little memory and never holds up the window. Reading ends at the end of the text, on
// stop(), when the page navigates and when its component goes.
class PageReader : public QObject
{
    Q_OBJECT
public:
    enum class State { Ready, Starting, Speaking, Paused };
    Q_ENUM(State)

    explicit PageReader(SpeechEngine &engine, QObject *parent = nullptr);
    ~PageReader() override;

    // Stops any reading and reads page from its start. False when the component offers
    // no text (the reader then stays Ready).
    bool read(WebBrowser *page);
    // Pause holds the reading where it is; resume goes on from there.
    void pause();
    void resume();
    void stop();

    State state() const { return m_state; }
    // The page being read, else nullptr.
    WebBrowser *page() const;
    // The paragraph being read, from 1, and the number of them (0 and 0 before the first).
    int paragraph() const { return m_current; }
    int total() const { return m_total; }

    // The voice the user chose (empty: one of the page's language, else of the user's);
    // the speed and the volume (see SpeechEngine). They hold from the next reading on;
    // speed and volume at once.
    void setVoice(const QString &name);
    void setRate(double rate);
    void setVolume(double volume);

    // What the status line says for the reader's state.
    static QString statusText(State state, int paragraph, int total);

signals:
    void stateChanged(PageReader::State state);
    void progress(int paragraph, int total);
    // The page had nothing to read.
    void nothingToRead();
    // The engine is missing or could not speak; the reading has ended.
    void unavailable(const QString &why);

private:
    void setState(State state);
    void fetch(int first);
    void textArrived(const ReadableText &text);
    void engineLoaded();
    void engineUnavailable(const QString &why);
    void engineStarted(int utterance);
    void engineFinished(int utterance);
    void engineFailed(const QString &why);
    void sayNext();
    void chooseVoice();
    void end();

    SpeechEngine &m_engine;
    State m_state = State::Ready;
    QPointer<WebBrowser> m_page;
    QList<QMetaObject::Connection> m_pageConnections;
    // Answers for an earlier reading are ignored.
    int m_reading = 0;
    bool m_fetching = false;
    bool m_textKnown = false;
    bool m_voiceChosen = false;
    QString m_language;
    // Paragraphs fetched and not yet read; m_buffer[0] is paragraph m_bufferFirst (from 0).
    QStringList m_buffer;
    int m_bufferFirst = 0;
    int m_next = 0;     // the next paragraph to say, from 0
    int m_current = 0;  // the one being said, from 1
    int m_total = 0;
    int m_lastUtterance = 0;
    int m_utterance = 0;  // the one being said, else 0
    QString m_chosenVoice;
};
