/*
 * Ties together a PageReader, the saved voice settings and the voice window. The constructor loads
 * voice, rate and volume into the reader; later each choice in the voice window goes to both the
 * reader and the settings. The reader's signals become text that showStatus() writes to m_window,
 * the window last asked to read, which need not be the active one any more.
 */
#include "readaloudcommands.h"

#include "commandhost.h"

#include "browser/frmbrowser.h"
#include "components/pagereader.h"
#include "components/speechengine.h"
#include "platform/programsettings.h"
#include "preferences/readaloudvoicewindow.h"

#include <QLabel>
#include <QMessageBox>

namespace {
const QString Caption = QStringLiteral("Read Aloud");

QString key(const char *name) { return QString::fromLatin1(name); }
} // namespace

ReadAloudCommands::ReadAloudCommands(CommandHost &host, SpeechEngine &engine, ProgramSettings &settings,
                                     QObject *parent)
    : QObject(parent), m_host(host), m_engine(engine), m_settings(settings), m_reader(new PageReader(engine, this))
{
    m_reader->setVoice(m_settings.value(key(VoiceKey)).toString());
    // Stored numbers are forced into range before use: a saved rate of 3 becomes 1, a volume of
    // -0.5 becomes 0, and missing values give rate 0 and full volume.
    m_reader->setRate(qBound(-1.0, m_settings.value(key(RateKey), 0.0).toDouble(), 1.0));
    m_reader->setVolume(qBound(0.0, m_settings.value(key(VolumeKey), 1.0).toDouble(), 1.0));

    auto status = [this] {
        showStatus(PageReader::statusText(m_reader->state(), m_reader->paragraph(), m_reader->total()));
    };
    connect(m_reader, &PageReader::progress, this, status);
    connect(m_reader, &PageReader::stateChanged, this, status);
    connect(m_reader, &PageReader::nothingToRead, this,
            [this] { showStatus(QStringLiteral("Reading aloud: the page has no text to read")); });
    connect(m_reader, &PageReader::unavailable, this, &ReadAloudCommands::tellUnavailable);
}

ReadAloudCommands::~ReadAloudCommands() = default;

ReadAloudVoiceWindow *ReadAloudCommands::voiceWindow() const { return m_voiceWindow; }

void ReadAloudCommands::readAloud()
{
    frmBrowser *window = m_host.activeBrowser();
    if (!window || !window->browser())
        return;
    // Clears the old window's status line while m_window still points to it; after the assignment
    // below it could no longer be reached.
    if (m_window && m_window != window)
        showStatus({});
    m_window = window;
    if (!m_reader->read(window->browser()))
        showStatus(QStringLiteral("Reading aloud: the page has no text to read"));
}

void ReadAloudCommands::pauseOrResume()
{
    if (m_reader->state() == PageReader::State::Paused)
        m_reader->resume();
    else
        m_reader->pause();
}

void ReadAloudCommands::stopReading() { m_reader->stop(); }

void ReadAloudCommands::chooseVoice()
{
    // The pointer becomes null when the window is deleted, and the next call then builds a new one
    // from the saved settings. The connections belong inside this branch: made on every call, they
    // would repeat each choice's handling.
    if (!m_voiceWindow) {
        QWidget *parent = m_host.messageParent() ? m_host.messageParent()->window() : nullptr;
        m_voiceWindow = new ReadAloudVoiceWindow(m_engine, m_settings.value(key(VoiceKey)).toString(),
                                                 m_settings.value(key(RateKey), 0.0).toDouble(),
                                                 m_settings.value(key(VolumeKey), 1.0).toDouble(), parent);
        connect(m_voiceWindow, &ReadAloudVoiceWindow::voiceChosen, this, [this](const QString &name) {
            m_reader->setVoice(name);
            m_settings.setValue(key(VoiceKey), name);
        });
        connect(m_voiceWindow, &ReadAloudVoiceWindow::rateChosen, this, [this](double rate) {
            m_reader->setRate(rate);
            m_settings.setValue(key(RateKey), rate);
        });
        connect(m_voiceWindow, &ReadAloudVoiceWindow::volumeChosen, this, [this](double volume) {
            m_reader->setVolume(volume);
            m_settings.setValue(key(VolumeKey), volume);
        });
    }
    m_voiceWindow->show();
    m_voiceWindow->raise();
    m_voiceWindow->activateWindow();
}

void ReadAloudCommands::showStatus(const QString &text)
{
    // Null before the first reading and again once the browser window is gone; the text is then
    // dropped.
    if (!m_window)
        return;
    // An ended reading clears only its own words: a new page may have its say there already.
    if (text.isEmpty() && m_window->statusText() != m_lastStatus)
        return;
    m_lastStatus = text;
    m_window->brwWebBrowser_StatusTextChange(text);
}

void ReadAloudCommands::tellUnavailable(const QString &why)
{
    showStatus(QStringLiteral("Reading aloud is not available: %1").arg(why));
    // The status line gets the reason every time, the message box only the first time.
    if (m_told)
        return;
    m_told = true;
    QWidget *parent = m_window ? m_window->window() : nullptr;
    auto *message = new QMessageBox(QMessageBox::Information, Caption, why, QMessageBox::Ok, parent);
    message->setObjectName(QStringLiteral("readAloudMessage"));
    message->setAttribute(Qt::WA_DeleteOnClose);
    // Does not wait for the user, so the signal below goes out while the box is still showing.
    message->open();
    emit toldUnavailable(why);
}
