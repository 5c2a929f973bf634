#pragma once

#include <QList>
#include <QLocale>
#include <QObject>
#include <QString>

// A text-to-speech engine as reading aloud uses it. The calls return at once; what the
// engine does follows as signals on the GUI thread. Tests put a fake in its place.
class SpeechEngine : public QObject
{
    Q_OBJECT
public:
    struct Voice
    {
        QString name;
        QLocale locale;
    };

    explicit SpeechEngine(QObject *parent = nullptr) : QObject(parent) {}
    ~SpeechEngine() override = default;

    // Readies the engine: loaded() or unavailable() follows. Calls while it loads, and once
    // it has loaded, do nothing; after unavailable() the next call tries again.
    virtual void load() = 0;
    virtual bool isLoaded() const = 0;
    // The engine's voices and the languages it speaks; empty until it has loaded.
    virtual QList<Voice> voices() const = 0;
    virtual QList<QLocale> locales() const = 0;

    // Speaks text as the utterance numbered `utterance`: started() and finished() follow
    // with that number, unless stop() comes first.
    virtual void say(int utterance, const QString &text) = 0;
    // Ends the utterance at once; no finished() follows for it.
    virtual void stop() = 0;
    virtual void pause() = 0;
    virtual void resume() = 0;

    // A name from voices(); an unknown name keeps the voice as it is.
    virtual void setVoice(const QString &name) = 0;
    // One of locales(): the engine takes its own voice for that language.
    virtual void setLocale(const QLocale &locale) = 0;
    // -1 (slowest) to 1 (fastest); 0 is the engine's normal speed.
    virtual void setRate(double rate) = 0;
    // 0 to 1.
    virtual void setVolume(double volume) = 0;

signals:
    void loaded();
    // No engine is installed or none could start: why, and what to install.
    void unavailable(const QString &why);
    void started(int utterance);
    void finished(int utterance);
    // The engine could not speak what it was given; the utterance ends there.
    void failed(const QString &why);
};
