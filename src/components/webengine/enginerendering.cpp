/*
 * Switches Qt Quick to its software backend, at most once, if EngineSetup reports a software
 * renderer.
 */
#include "enginerendering.h"

#include "platform/enginesetup.h"

#include <QByteArray>
#include <QQuickWindow>
#include <QtGlobal>

namespace EngineRendering {

void choose()
{
    static bool chosen = false;
    if (chosen)
        return;
    // Set first, so leaving early below also counts as having chosen.
    chosen = true;
    if (qEnvironmentVariableIsSet("QT_QUICK_BACKEND") || qEnvironmentVariableIsSet("QSG_RHI_BACKEND"))
        return;
    EngineSetup::provideShareContext();
    if (EngineSetup::softwareRenderer(EngineSetup::sharedRendererName()))
        QQuickWindow::setSceneGraphBackend(QStringLiteral("software"));
}

} // namespace EngineRendering
