#include "enginesession.h"

#include "enginedialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QWebEngineDownloadRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace EngineSession {

namespace {
void saveDownload(QWebEngineDownloadRequest *download)
{
    QWidget *parent = download->page() ? QWebEngineView::forPage(download->page()) : nullptr;
    const QString suggested =
            QDir(download->downloadDirectory()).filePath(download->downloadFileName());
    const QString path = EngineDialogs::askSavePath(parent, suggested);
    if (path.isEmpty()) {
        download->cancel();
        return;
    }
    const QFileInfo target(path);
    download->setDownloadDirectory(target.absolutePath());
    download->setDownloadFileName(target.fileName());
    download->accept();
}
} // namespace

QWebEngineProfile *profile()
{
    QWebEngineProfile *profile = QWebEngineProfile::defaultProfile();
    static bool connected = false;
    if (!connected) {
        connected = true;
        QObject::connect(profile, &QWebEngineProfile::downloadRequested, profile, &saveDownload);
    }
    return profile;
}

namespace {
QPointer<QWebEnginePage> idlePage;
bool warm = false;

// The engine releases its profile as the application ends; pages must be gone by then.
// Post routines run last added first, so this runs before the engine's own.
void deleteIdlePage()
{
    delete idlePage.data();
}
} // namespace

void warmUp()
{
    if (idlePage || warm)
        return;
    idlePage = new QWebEnginePage(profile());
    idlePage->load(QUrl(QStringLiteral("about:blank")));
    qAddPostRoutine(deleteIdlePage);
}

void pageLoaded()
{
    warm = true;
    if (idlePage)
        idlePage->deleteLater();
}

} // namespace EngineSession
