#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class CommandHost;
class PageReader;
class ProgramSettings;
class QAction;
class ReadAloudVoiceWindow;
class SpeechEngine;
class frmBrowser;

// Reading aloud on the active browser window: its selection, else its page's main text.
// The window being read shows on its status line what is read; the voice, speed and
// volume the user chose are kept in the program's settings.
class ReadAloudCommands : public QObject
{
    Q_OBJECT
public:
    static constexpr const char *VoiceKey = "readAloudVoice";
    static constexpr const char *RateKey = "readAloudRate";
    static constexpr const char *VolumeKey = "readAloudVolume";

    ReadAloudCommands(CommandHost &host, SpeechEngine &engine, ProgramSettings &settings,
                      QObject *parent = nullptr);
    ~ReadAloudCommands() override;

    void readAloud();
    // Pauses a reading, or resumes a paused one.
    void pauseOrResume();
    void stopReading();
    // Opens the voice window (or brings it forward).
    void chooseVoice();

    PageReader &reader() const { return *m_reader; }
    // The voice window while it is open, else nullptr.
    ReadAloudVoiceWindow *voiceWindow() const;

signals:
    // The reason reading aloud cannot work, said to the user once per run (a message box);
    // afterwards the status line says it in short.
    void toldUnavailable(const QString &why);

private:
    void showStatus(const QString &text);
    void tellUnavailable(const QString &why);

    CommandHost &m_host;
    SpeechEngine &m_engine;
    ProgramSettings &m_settings;
    PageReader *m_reader;
    QPointer<frmBrowser> m_window;
    QPointer<ReadAloudVoiceWindow> m_voiceWindow;
    bool m_told = false;
    QString m_lastStatus;  // what this wrote on the status line last
};
