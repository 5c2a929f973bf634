// Entry points of the web engine module, looked up by name by WebBrowserFactory.

#include "enginerendering.h"
#include "enginesession.h"
#include "enginewebbrowser.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtGlobal>

#include <utility>
#include <QtWebEngineCore/qtwebenginecoreglobal.h>

#include <dlfcn.h>

namespace {
// The spelling dictionaries lie beside this module (converted at build time); the engine
// looks beside the program and in Qt's own folder, so it is shown the way before it starts.
// A folder the user set in the environment stays.
void showDictionaries()
{
    static bool shown = false;
    if (std::exchange(shown, true) || qEnvironmentVariableIsSet("QTWEBENGINE_DICTIONARIES_PATH"))
        return;
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void *>(&showDictionaries), &info) || !info.dli_fname)
        return;
    const QString folder = QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath()
                           + QStringLiteral("/qtwebengine_dictionaries");
    if (QFileInfo(folder).isDir())
        qputenv("QTWEBENGINE_DICTIONARIES_PATH", QFile::encodeName(folder));
}
} // namespace

extern "C" {

Q_DECL_EXPORT WebBrowser *pellisto_webengine_create(QWidget *parent)
{
    showDictionaries();
    EngineRendering::choose();
    return new EngineWebBrowser(parent);
}

Q_DECL_EXPORT WebBrowser *pellisto_webengine_create_private(QWidget *parent)
{
    showDictionaries();
    EngineRendering::choose();
    return new EngineWebBrowser(parent, EngineWebBrowser::Profile::Private);
}

Q_DECL_EXPORT const char *pellisto_webengine_profile_problem()
{
    static QByteArray text;
    text = EngineSession::profileProblem().toUtf8();
    return text.constData();
}

Q_DECL_EXPORT void pellisto_webengine_shut_down() { EngineSession::shutDown(); }

Q_DECL_EXPORT void pellisto_webengine_cookie_sites(QList<QPair<QString, int>> *sites)
{
    *sites = EngineSession::cookieSites();
}

Q_DECL_EXPORT void pellisto_webengine_remove_site_cookies(const QString *site)
{
    EngineSession::removeSiteCookies(*site);
}

Q_DECL_EXPORT void pellisto_webengine_clear(bool cookies, bool visitedLinks)
{
    EngineSession::clear(cookies, visitedLinks);
}

Q_DECL_EXPORT bool pellisto_webengine_warm_up()
{
    showDictionaries();
    EngineRendering::choose();
    EngineSession::warmUp();
    return true;
}

// One line for --version; it reads versions only, the engine does not start.
Q_DECL_EXPORT const char *pellisto_webengine_version()
{
    static const QByteArray line = QByteArray("Qt WebEngine ") + qWebEngineVersion() + " (Chromium "
                                   + qWebEngineChromiumVersion() + ")";
    return line.constData();
}

} // extern "C"
