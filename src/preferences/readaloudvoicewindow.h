#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QSlider;
class SpeechEngine;

// The reading aloud settings: voice, speed and volume. Each change applies at once and is
// announced by its signal; the window keeps nothing itself. The voice list fills once the
// engine has loaded.
class ReadAloudVoiceWindow : public QDialog
{
    Q_OBJECT
public:
    // voice empty: the automatic choice (the page's language, else the user's).
    ReadAloudVoiceWindow(SpeechEngine &engine, const QString &voice, double rate, double volume,
                         QWidget *parent = nullptr);

    QComboBox *voiceBox() const { return m_voice; }
    QSlider *rateSlider() const { return m_rate; }
    QSlider *volumeSlider() const { return m_volume; }

signals:
    void voiceChosen(const QString &name);
    void rateChosen(double rate);
    void volumeChosen(double volume);

private:
    void fillVoices();

    SpeechEngine &m_engine;
    QString m_wanted;
    QComboBox *m_voice;
    QSlider *m_rate;
    QSlider *m_volume;
    QLabel *m_note;
};
