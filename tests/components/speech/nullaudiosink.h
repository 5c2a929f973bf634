#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A sound server of the test's own whose only output is a null sink: a speech engine plays
// into it at the speed of real audio, and nothing is heard. Programs started afterwards
// by this process find it through PULSE_SERVER.
class NullAudioSink
{
public:
    NullAudioSink() = default;
    ~NullAudioSink();

    // Empty when the server runs; else why it cannot.
    QString start();

private:
    QTemporaryDir m_folder;
    QProcess m_server;
};
