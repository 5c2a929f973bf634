#include "enginesession.h"

#include "downloadname.h"
#include "enginedialogs.h"
#include "enginedownload.h"
#include "enginepage.h"
#include "newerengine.h"
#include "platform/enginestorage.h"
#include "platform/programfolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QMap>
#include <QNetworkCookie>
#include <QLocale>
#include <QPointer>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QWebEngineCookieStore>
#include <QWebEngineDownloadRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <utility>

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

namespace {
// Limits the engine's page cache on disk.
constexpr int HttpCacheBytes = 256 * 1024 * 1024;

QWebEngineProfile *lasting = nullptr;
// Every cookie of the lasting profile, as its store reports them (all of them once, at
// start, then each change).
QList<QNetworkCookie> lastingCookies;
QString lastingProblem;
QPointer<QWebEngineProfile> privateOne;
int privatePages = 0;

// What every profile of the program does alike.
void setUp(QWebEngineProfile *profile)
{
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

// A folder the engine keeps the user's data in: made private to the user, and written
// into once, so that a folder the engine could not use is found before it starts.
QString usableFolder(const QString &folder)
{
    if (!ProgramFolders::makePrivate(folder))
        return QStringLiteral("the folder %1 cannot be made").arg(folder);
    QTemporaryFile probe(folder + QStringLiteral("/probe-XXXXXX"));
    if (!probe.open())
        return QStringLiteral("the folder %1 cannot be written to").arg(folder);
    return {};
}
} // namespace

QWebEngineProfile *profile()
{
    if (lasting)
        return lasting;
    // Site storage and cached pages the user chose to clear go before the engine opens them.
    EngineStorage::clearWhatWasAsked();
    const QString storage = EngineStorage::storageFolder();
    const QString problem = usableFolder(storage);
    const QString cache = EngineStorage::cacheFolder();
    const QString cacheProblem = usableFolder(cache);
    if (!problem.isEmpty()) {
        // Without its folder the program still browses, on a profile kept in memory.
        lasting = new QWebEngineProfile;
        lastingProblem = QStringLiteral("Pages cannot keep you signed in or remember their settings "
                                        "after Pellisto closes: %1.")
                                 .arg(problem);
    } else {
        lasting = new QWebEngineProfile(QStringLiteral("pellisto"));
        lasting->setPersistentStoragePath(storage);
        lasting->setPersistentCookiesPolicy(QWebEngineProfile::AllowPersistentCookies);
        if (cacheProblem.isEmpty()) {
            lasting->setCachePath(cache);
            lasting->setHttpCacheType(QWebEngineProfile::DiskHttpCache);
            lasting->setHttpCacheMaximumSize(HttpCacheBytes);
        } else {
            lasting->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
        }
    }
    setUp(lasting);
    QWebEngineCookieStore *cookies = lasting->cookieStore();
    QObject::connect(cookies, &QWebEngineCookieStore::cookieAdded, lasting, [](const QNetworkCookie &cookie) {
        lastingCookies.removeAll(cookie);
        lastingCookies.append(cookie);
    });
    QObject::connect(cookies, &QWebEngineCookieStore::cookieRemoved, lasting,
                     [](const QNetworkCookie &cookie) { lastingCookies.removeAll(cookie); });
    cookies->loadAllCookies();
    return lasting;
}

QString cookieSite(const QNetworkCookie &cookie)
{
    QString domain = cookie.domain();
    return domain.startsWith(QLatin1Char('.')) ? domain.mid(1) : domain;
}

QList<QPair<QString, int>> cookieSites()
{
    QMap<QString, int> counts;
    for (const QNetworkCookie &cookie : std::as_const(lastingCookies))
        ++counts[cookieSite(cookie)];
    QList<QPair<QString, int>> sites;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        sites.append({it.key(), it.value()});
    return sites;
}

void removeSiteCookies(const QString &site)
{
    if (!lasting)
        return;
    const QList<QNetworkCookie> all = lastingCookies;
    for (const QNetworkCookie &cookie : all) {
        if (cookieSite(cookie) == site) {
            lasting->cookieStore()->deleteCookie(cookie);
            // Gone from the list now; the store confirms it later.
            lastingCookies.removeAll(cookie);
        }
    }
}

QString profileProblem() { return lastingProblem; }

QWebEngineProfile *privateProfile()
{
    if (!privateOne) {
        // No name: the engine keeps all of it in memory.
        privateOne = new QWebEngineProfile;
        setUp(privateOne);
    }
    return privateOne;
}

void privatePageMade(QWebEnginePage *page)
{
    ++privatePages;
    QObject::connect(page, &QObject::destroyed, [] {
        // The last private page is gone: so is everything the private windows had.
        // A private window opened from now on gets a new profile: this one goes once the
        // page has gone.
        if (--privatePages == 0 && privateOne)
            std::exchange(privateOne, nullptr)->deleteLater();
    });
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

void clear(bool cookies, bool visitedLinks)
{
    QWebEngineProfile *kept = profile();
    if (cookies)
        kept->cookieStore()->deleteAllCookies();
    if (visitedLinks)
        kept->clearAllVisitedLinks();
}

void shutDown()
{
    // The profile writes what it has not written yet (cookies, site storage) as it goes,
    // which it can only do while the engine still runs: before the application ends.
    deleteIdlePage();
    delete privateOne.data();
    delete std::exchange(lasting, nullptr);
}

} // namespace EngineSession
