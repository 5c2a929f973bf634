/*
 * Steers one engine download through a hidden temporary file to its final name. The constructor
 * picks the temporary name, connects the signals and then accepts the request; from there the
 * request's signals drive followBytes() for progress and followState() for the outcome. Every
 * ending passes through finish(), which sets m_finished, and the other handlers test that flag so
 * that an ending is reported once.
 */
#include "enginedownload.h"

#include "downloadname.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QWebEngineDownloadRequest>

#include <filesystem>
#include <system_error>

namespace {
// Progress is counted in ten-thousandths, so the range handed to the bar does not depend on the
// file's size.
constexpr int PartsMax = 10000;

// A name in the chosen folder that no file has yet.
QString freeName(const QString &path, const QString &pattern)
{
    // The pattern takes base name, suffix with its dot, and number. For "report.pdf",
    // ".%1%2.%3.part" gives ".report.pdf.1.part" and "%1 (%3)%2" gives "report (1).pdf"; the
    // number rises until no such file exists.
    const QFileInfo info(path);
    for (int n = 1;; ++n) {
        const QString candidate = info.dir().filePath(pattern.arg(info.completeBaseName(),
                                                                  info.suffix().isEmpty()
                                                                          ? QString()
                                                                          : QLatin1Char('.') + info.suffix())
                                                              .arg(n));
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

QString bytes(qint64 count)
{
    return QLocale().toString(count);
}
} // namespace

// The request is the parent, so this object goes with it. Whether the chosen file exists is noted
// now, since at the end it would no longer show what the user agreed to.
EngineDownload::EngineDownload(QWebEngineDownloadRequest *request, const QString &chosenPath)
    : QObject(request),
      m_request(request),
      m_path(QFileInfo(chosenPath).absoluteFilePath()),
      m_replaceAgreed(QFileInfo::exists(chosenPath))
{
    // Hidden, and marked as unfinished for anyone who looks at the folder meanwhile.
    m_temporaryPath = freeName(m_path, QStringLiteral(".%1%2.%3.part"));
    // Folder and file name must be set before accept(), after which the engine no longer takes
    // changes to them.
    const QFileInfo temporary(m_temporaryPath);
    m_request->setDownloadDirectory(temporary.absolutePath());
    m_request->setDownloadFileName(temporary.fileName());
    connect(m_request, &QWebEngineDownloadRequest::receivedBytesChanged, this,
            &EngineDownload::followBytes);
    connect(m_request, &QWebEngineDownloadRequest::totalBytesChanged, this,
            &EngineDownload::followBytes);
    connect(m_request, &QWebEngineDownloadRequest::stateChanged, this, &EngineDownload::followState);
    m_request->accept();
}

QString EngineDownload::name() const
{
    // As the save dialog offered it.
    const QString suggested = m_request->suggestedFileName();
    // The test is on the raw name because clean() never returns an empty one; without a name, the
    // address stands in.
    return suggested.isEmpty() ? m_request->url().toString() : DownloadName::clean(suggested);
}

void EngineDownload::followBytes()
{
    if (m_finished || m_request->state() != QWebEngineDownloadRequest::DownloadInProgress)
        return;
    const qint64 received = m_request->receivedBytes();
    const qint64 total = m_request->totalBytes();
    if (total > 0) {
        // Multiplied before dividing, in 64 bits: 512 of 2048 bytes gives 2500 parts and 25%.
        // Dividing first would give 0 until the end.
        const int parts = int(received * PartsMax / total);
        emit statusChanged(tr("Downloading %1 to %2: %3 of %4 bytes (%5%)")
                                   .arg(name(), m_path, bytes(received), bytes(total))
                                   .arg(received * 100 / total));
        // The progress bar shows only a part above nothing and below all.
        if (parts > 0 && parts < PartsMax)
            emit progressChanged(parts, PartsMax);
    } else {
        // With no known total there is no share to show, so only the text moves.
        emit statusChanged(tr("Downloading %1 to %2: %3 bytes").arg(name(), m_path, bytes(received)));
    }
}

void EngineDownload::followState()
{
    if (m_finished)
        return;
    switch (m_request->state()) {
    case QWebEngineDownloadRequest::DownloadRequested:
    case QWebEngineDownloadRequest::DownloadInProgress:
        followBytes();
        return;
    case QWebEngineDownloadRequest::DownloadCancelled:
        QFile::remove(m_temporaryPath);
        finish(false, tr("Download of %1 cancelled").arg(name()));
        return;
    case QWebEngineDownloadRequest::DownloadInterrupted:
        QFile::remove(m_temporaryPath);
        // finish() runs before the cancel() below, so a state change that cancel() brings meets
        // m_finished and is not reported as a second ending.
        finish(false, tr("Download of %1 failed: %2").arg(name(), m_request->interruptReasonString()));
        // The engine keeps an interrupted download for resuming, which this program never does.
        m_request->cancel();
        return;
    case QWebEngineDownloadRequest::DownloadCompleted:
        break;
    }
    // If "report.pdf" turned up during the download, m_path becomes "report (1).pdf", and path()
    // and the last message name that file.
    if (!m_replaceAgreed && QFileInfo::exists(m_path))
        m_path = freeName(m_path, QStringLiteral("%1 (%3)%2"));
    // rename(2) replaces the file the user agreed to replace in one step.
    std::error_code error;
    // Both names lie in one folder, so this is a rename and not a copy. The error_code form
    // reports failure without throwing.
    std::filesystem::rename(QFile::encodeName(m_temporaryPath).toStdString(),
                            QFile::encodeName(m_path).toStdString(), error);
    if (error) {
        QFile::remove(m_temporaryPath);
        finish(false, tr("Download of %1 failed: it could not be saved as %2: %3")
                              .arg(name(), m_path, QString::fromLocal8Bit(error.message())));
        return;
    }
    // The size is read from the file under its final name, so this must follow the rename.
    finish(true, tr("Downloaded %1 to %2 (%3 bytes)")
                         .arg(name(), m_path, bytes(QFileInfo(m_path).size())));
}

void EngineDownload::cancel()
{
    // Only asks the engine to stop; the file is removed and the end reported when followState()
    // sees the cancelled state.
    if (!m_finished)
        m_request->cancel();
}

void EngineDownload::failCutShort()
{
    if (m_finished)
        return;
    QFile::remove(m_temporaryPath);
    finish(false, tr("Download of %1 failed: the connection ended before the whole file came").arg(name()));
}

void EngineDownload::finish(bool saved, const QString &text)
{
    // Set before the signals, so a slot that calls cancel() from one of them does nothing. The
    // progress is filled after a failure too; only finished() carries the outcome, and it comes
    // last.
    m_finished = true;
    emit statusChanged(text);
    emit progressChanged(PartsMax, PartsMax);
    emit finished(saved);
}
