#pragma once

#include "speechengine.h"

#include <QStringList>
#include <QThread>

// The speech engine over Qt Text-to-Speech. The engine runs on a thread of its own: its
// start may take seconds (the speech server starts with its modules), and the windows
// must go on meanwhile.
class QtSpeechEngine : public SpeechEngine
{
    Q_OBJECT
public:
    // The Qt engines to try, in this order, the first that starts being used; empty for
    // the speech server (speechd).
    explicit QtSpeechEngine(const QStringList &engines = {}, QObject *parent = nullptr);
    ~QtSpeechEngine() override;

    void load() override;
    bool isLoaded() const override { return m_loaded; }
    QList<Voice> voices() const override { return m_voices; }
    QList<QLocale> locales() const override { return m_locales; }
    // The Qt engine in use ("speechd", "flite"); empty until loaded.
    QString engineName() const { return m_engineName; }

    void say(int utterance, const QString &text) override;
    void stop() override;
    void pause() override;
    void resume() override;
    void setVoice(const QString &name) override;
    void setLocale(const QLocale &locale) override;
    void setRate(double rate) override;
    void setVolume(double volume) override;

    // What a user reads when no engine is installed: which packages to install.
    static QString noEngineMessage();

private:
    class Worker;
    void workerLoaded(const QString &engineName, const QList<Voice> &voices, const QList<QLocale> &locales);
    void workerUnavailable(const QString &why);

    QStringList m_engines;
    QThread m_thread;
    Worker *m_worker;  // lives on m_thread once it runs
    bool m_loading = false;
    bool m_loaded = false;
    QString m_engineName;
    QList<Voice> m_voices;
    QList<QLocale> m_locales;
};
