#include "enginesession.h"

#include "downloadname.h"
#include "enginedialogs.h"
#include "enginedownload.h"
#include "enginepage.h"
#include "newerengine.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QLocale>
#include <QPointer>
#include <QStandardPaths>
#include <QWebEngineDownloadRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace EngineSession {

namespace {
// The user's Downloads folder (XDG), made when missing as desktop browsers do; the home
// folder when it cannot be made.
QString downloadsFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (!folder.isEmpty() && QDir().mkpath(folder))
        return folder;
    return QDir::homePath();
}

void saveDownload(QWebEngineDownloadRequest *download)
{
    // Every download the user was asked about in this run, by the engine's id. The engine
    // resumes a download whose connection was cut by asking again under the same id; the
    // program never resumes, so that ends the download instead of asking a second time.
    static QHash<quint32, QPointer<EngineDownload>> asked;
    const auto known = asked.constFind(download->id());
    if (known != asked.constEnd()) {
        if (*known)
            (*known)->failCutShort();
        download->cancel();
        return;
    }
    asked.insert(download->id(), nullptr);

    QWidget *parent = download->page() ? QWebEngineView::forPage(download->page()) : nullptr;
    const QString suggested =
            QDir(downloadsFolder()).filePath(DownloadName::clean(download->downloadFileName()));
    const QString path = EngineDialogs::askSavePath(parent, suggested);
    if (path.isEmpty()) {
        download->cancel();
        return;
    }
    auto *followed = new EngineDownload(download, path);
    asked.insert(download->id(), followed);
    if (auto *page = qobject_cast<EnginePage *>(download->page()))
        page->followDownload(followed);
}
} // namespace

QString spellingLanguage()
{
    QStringList folders;
    if (qEnvironmentVariableIsSet("QTWEBENGINE_DICTIONARIES_PATH"))
        folders << qEnvironmentVariable("QTWEBENGINE_DICTIONARIES_PATH");
    folders << QCoreApplication::applicationDirPath() + QStringLiteral("/qtwebengine_dictionaries");
    QStringList installed;
    for (const QString &folder : std::as_const(folders)) {
        for (const QString &file : QDir(folder).entryList({QStringLiteral("*.bdic")}, QDir::Files))
            installed << file.chopped(5);
    }
    // The user's own language and country first, then another country's of that language.
    const QString user = QLocale().name().replace(QLatin1Char('_'), QLatin1Char('-'));
    if (installed.contains(user))
        return user;
    const QString language = user.section(QLatin1Char('-'), 0, 0) + QLatin1Char('-');
    for (const QString &each : std::as_const(installed)) {
        if (each.startsWith(language))
            return each;
    }
    return QStringLiteral("en-US");
}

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
        // Misspellings in text fields are marked, in the user's language when its
        // dictionary is there, else in English.
        profile->setSpellCheckLanguages({spellingLanguage()});
        profile->setSpellCheckEnabled(true);
        NewerEngine::keepProgramBehaviour(profile);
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
