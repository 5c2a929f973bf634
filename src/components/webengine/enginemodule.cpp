// Entry points of the web engine module, looked up by name by WebBrowserFactory.

#include "enginerendering.h"
#include "enginesession.h"
#include "enginewebbrowser.h"

#include <QtGlobal>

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

} // extern "C"
