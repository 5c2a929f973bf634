#include "enginesession.h"

#include "enginedialogs.h"
#include "enginedownload.h"
#include "enginepage.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QWebEngineDownloadRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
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
    auto *followed = new EngineDownload(download, path);
    if (auto *page = qobject_cast<EnginePage *>(download->page()))
        page->followDownload(followed);
}
} // namespace

QWebEngineProfile *profile()
{
    QWebEngineProfile *profile = QWebEngineProfile::defaultProfile();
    static bool connected = false;
    if (!connected) {
        connected = true;
        QObject::connect(profile, &QWebEngineProfile::downloadRequested, profile, &saveDownload);
        QWebEngineSettings *settings = profile->settings();
        // Pop-ups only from a click or a key: the engine still lets a user gesture open one.
        settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
        // PDF documents show in the engine's own viewer, which is a plugin, not a download.
        settings->setAttribute(QWebEngineSettings::PluginsEnabled, true);
        settings->setAttribute(QWebEngineSettings::PdfViewerEnabled, true);
        settings->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, true);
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
