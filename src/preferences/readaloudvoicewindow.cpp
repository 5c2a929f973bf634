/*
 * Lets the user pick the voice, speed and volume for reading aloud and reports each change at once
 * by a signal. The voice list comes from the engine: when it is not loaded yet, the constructor
 * disables the box and asks for a load, and the engine's loaded signal then runs fillVoices().
 * m_wanted carries the chosen voice name from one filling of the list to the next.
 */
#include "readaloudvoicewindow.h"

#include "components/speechengine.h"

#include <QCollator>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// The sliders count in tenths of the engine's range.
constexpr int RateSteps = 10;
// Volume is finer than speed: a volume of 0.35 stands at 35 of 100.
constexpr int VolumeSteps = 100;
} // namespace

ReadAloudVoiceWindow::ReadAloudVoiceWindow(SpeechEngine &engine, const QString &voice, double rate,
                                           double volume, QWidget *parent)
    : QDialog(parent), m_engine(engine), m_wanted(voice)
{
    setObjectName(QStringLiteral("readAloudVoiceWindow"));
    setWindowTitle(QStringLiteral("Read Aloud Voice"));
    setAttribute(Qt::WA_DeleteOnClose);

    m_voice = new QComboBox(this);
    m_voice->setObjectName(QStringLiteral("voiceBox"));
    m_voice->setAccessibleName(QStringLiteral("Voice"));
    m_rate = new QSlider(Qt::Horizontal, this);
    m_rate->setObjectName(QStringLiteral("rateSlider"));
    m_rate->setAccessibleName(QStringLiteral("Speed"));
    m_rate->setRange(-RateSteps, RateSteps);
    // Bounded before scaling: a rate of 0.46 lands on step 5, and 1.7 on step 10.
    m_rate->setValue(qRound(qBound(-1.0, rate, 1.0) * RateSteps));
    m_volume = new QSlider(Qt::Horizontal, this);
    m_volume->setObjectName(QStringLiteral("volumeSlider"));
    m_volume->setAccessibleName(QStringLiteral("Volume"));
    m_volume->setRange(0, VolumeSteps);
    m_volume->setValue(qRound(qBound(0.0, volume, 1.0) * VolumeSteps));
    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("voiceNote"));
    m_note->setWordWrap(true);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("&Voice:"), m_voice);
    form->addRow(QStringLiteral("&Speed:"), m_rate);
    form->addRow(QStringLiteral("V&olume:"), m_volume);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_note);
    layout->addWidget(buttons);

    // Connected after the starting values are set, so that opening the window reports no choice.
    connect(m_rate, &QSlider::valueChanged, this,
            [this](int value) { emit rateChosen(double(value) / RateSteps); });
    connect(m_volume, &QSlider::valueChanged, this,
            [this](int value) { emit volumeChosen(double(value) / VolumeSteps); });
    // Both answers of the engine are connected before load() is called, so that one given at once
    // is not missed.
    connect(&m_engine, &SpeechEngine::loaded, this, &ReadAloudVoiceWindow::fillVoices);
    connect(&m_engine, &SpeechEngine::unavailable, this, [this](const QString &why) { m_note->setText(why); });
    if (m_engine.isLoaded()) {
        fillVoices();
    } else {
        m_voice->setEnabled(false);
        m_note->setText(QStringLiteral("Starting the speech engine..."));
        m_engine.load();
    }
}

void ReadAloudVoiceWindow::fillVoices()
{
    // Clearing and refilling the box moves its current index. The handler left from an earlier
    // filling would take that for a choice, overwrite m_wanted and emit voiceChosen; it would also
    // end up connected twice.
    disconnect(m_voice, nullptr, this, nullptr);
    m_voice->clear();
    m_voice->addItem(QStringLiteral("Automatic (the page's language)"), QString());
    QList<SpeechEngine::Voice> voices = m_engine.voices();
    QCollator collator;
    // Names are ordered by the rules of the user's locale; voices of equal name stay in the
    // engine's order.
    std::stable_sort(voices.begin(), voices.end(), [&collator](const auto &a, const auto &b) {
        return collator.compare(a.name, b.name) < 0;
    });
    for (const SpeechEngine::Voice &voice : std::as_const(voices)) {
        m_voice->addItem(QStringLiteral("%1 (%2)").arg(voice.name, QLocale::languageToString(voice.locale.language())),
                         voice.name);
    }
    const int wanted = m_voice->findData(m_wanted);
    // A wanted voice that is not in the list shows as Automatic, but m_wanted keeps its name, so a
    // later filling can still select it.
    m_voice->setCurrentIndex(wanted < 0 ? 0 : wanted);
    m_voice->setEnabled(true);
    m_note->clear();
    connect(m_voice, &QComboBox::currentIndexChanged, this, [this](int index) {
        m_wanted = m_voice->itemData(index).toString();
        emit voiceChosen(m_wanted);
    });
}
