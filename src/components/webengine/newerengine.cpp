#include "newerengine.h"

#include "platform/enginesetup.h"

#include <QWebEngineProfile>
#include <QWebEngineSettings>

namespace {
// QWebEngineSettings::ForceDarkMode (Qt 6.7): the engine's attributes are only ever appended,
// and it follows ReadingFromCanvasEnabled, which follows the last one of 6.4.
const auto ForceDarkMode = QWebEngineSettings::WebAttribute(QWebEngineSettings::NavigateOnDropEnabled + 2);
} // namespace

namespace NewerEngine {

void keepProgramBehaviour(QWebEngineProfile *profile)
{
    if (EngineSetup::pagesKeepTheirColours())
        profile->settings()->setAttribute(ForceDarkMode, false);
}

} // namespace NewerEngine
