#include "newerengine.h"

#include "platform/enginesetup.h"
#include "platform/runningqt.h"

#include <QVersionNumber>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

#include <cstdio>
#include <dlfcn.h>

namespace {
// QWebEngineSettings::ForceDarkMode (Qt 6.7): the engine's attributes are only ever appended,
// and it follows ReadingFromCanvasEnabled, which follows the last one of 6.4.
const auto ForceDarkMode = QWebEngineSettings::WebAttribute(QWebEngineSettings::NavigateOnDropEnabled + 2);

// QWebEngineProfile::setPersistentPermissionsPolicy(PersistentPermissionsPolicy) of Qt 6.8,
// a non-virtual member taking a one-byte enum: called as a function of the profile and it.
const char SetPermissionsPolicy[] =
        "_ZN17QWebEngineProfile30setPersistentPermissionsPolicyENS_27PersistentPermissionsPolicyE";
using SetPermissionsPolicyFunction = void (*)(QWebEngineProfile *, unsigned char);
const unsigned char AskEveryTime = 0;
} // namespace

namespace NewerEngine {

void keepProgramBehaviour(QWebEngineProfile *profile)
{
    const QVersionNumber qt = RunningQt::version();
    if (RunningQt::profileKeepsPermissions(qt)) {
        const auto set = reinterpret_cast<SetPermissionsPolicyFunction>(dlsym(RTLD_DEFAULT, SetPermissionsPolicy));
        if (set)
            set(profile, AskEveryTime);
        else
            std::fprintf(stderr, "pellisto: Qt %s keeps the answers to sites' permission requests; "
                                 "its call to ask every time was not found\n", qVersion());
    }
    if (EngineSetup::pagesKeepTheirColours())
        profile->settings()->setAttribute(ForceDarkMode, false);
}

} // namespace NewerEngine
