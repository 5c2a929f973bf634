// Entry points of the web engine module, looked up by name by WebBrowserFactory.

#include "enginerendering.h"
#include "enginesession.h"
#include "enginewebbrowser.h"

#include <QByteArray>
#include <QtGlobal>
#include <QtWebEngineCore/qtwebenginecoreglobal.h>

extern "C" {

Q_DECL_EXPORT WebBrowser *pellisto_webengine_create(QWidget *parent)
{
    EngineRendering::choose();
    return new EngineWebBrowser(parent);
}

Q_DECL_EXPORT bool pellisto_webengine_warm_up()
{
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
