#pragma once

#include "components/speechengine.h"

#include <QStringList>

// A speech engine that hears what it is given and speaks nothing. Each utterance starts
// and finishes by itself on the next turns of the event loop (speakAlone), or when the
// test says so (finishUtterance).
class FakeSpeechEngine : public SpeechEngine
{
    Q_OBJECT
public:
    explicit FakeSpeechEngine(QObject *parent = nullptr);

    // load() then answers unavailable(why) in place of loaded().
    void setUnavailable(const QString &why) { m_unavailable = why; }
    void setVoices(const QList<Voice> &voices) { m_voices = voices; }
    void setLocales(const QList<QLocale> &locales) { m_locales = locales; }
    // Off: utterances start but finish only on finishUtterance().
    void setSpeakAlone(bool alone) { m_alone = alone; }

    void load() override;
    bool isLoaded() const override { return m_loaded; }
    QList<Voice> voices() const override { return m_voices; }
    QList<QLocale> locales() const override { return m_locales; }
    void say(int utterance, const QString &text) override;
    void stop() override;
    void pause() override;
    void resume() override;
    void setVoice(const QString &name) override { m_voice = name; }
    void setLocale(const QLocale &locale) override { m_locale = locale; }
    void setRate(double rate) override { m_rate = rate; }
    void setVolume(double volume) override { m_volume = volume; }

    // Finishes the utterance being spoken, as an engine does at its end.
    void finishUtterance();

    // Every text handed to say(), in order.
    QStringList said;
    int loads = 0;
    int stops = 0;
    int pauses = 0;
    int resumes = 0;
    // The utterance being spoken, 0 for none.
    int speaking() const { return m_utterance; }
    QString voice() const { return m_voice; }
    // The last language set, C when none was.
    QLocale locale() const { return m_locale; }
    double rate() const { return m_rate; }
    double volume() const { return m_volume; }

private:
    QString m_unavailable;
    QList<Voice> m_voices;
    QList<QLocale> m_locales;
    QLocale m_locale = QLocale::c();
    bool m_alone = true;
    bool m_loaded = false;
    bool m_loading = false;
    bool m_paused = false;
    int m_utterance = 0;
    QString m_voice;
    double m_rate = 0;
    double m_volume = 1;
};
