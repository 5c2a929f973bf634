/*
 * Makes WebBrowser components from a web engine module loaded at run time, and passes engine-wide
 * requests on to the functions that module exports. Their pointers sit in one shared EngineModule,
 * which loadedModule() tries to fill a single time. create(), clearEngineData() and warmUp() load
 * the module when needed, whereas profileProblem(), cookieSites(), removeSiteCookies() and
 * shutDown() use it only if it is already there. A creator given to setCreator() stands in for the
 * module in create() and makes clearEngineData() and warmUp() return without loading it.
 */
#include "webbrowserfactory.h"

#include "webbrowser.h"

#include "platform/enginesetup.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLibrary>
#include <QStringList>
#include <QtDebug>

namespace WebBrowserFactory {

namespace {
using CreateFunction = WebBrowser *(*)(QWidget *parent);
using WarmUpFunction = bool (*)();
using TextFunction = const char *(*)();
using StepFunction = void (*)();
using ClearFunction = void (*)(bool cookies, bool visitedLinks);
using CookieSitesFunction = void (*)(QList<QPair<QString, int>> *sites);
using RemoveSiteFunction = void (*)(const QString *site);

// The pointers are either all set or all null, because loadedModule() stores a candidate only when
// it has every one of them. tried tells a load that failed from one not yet attempted.
struct EngineModule
{
    bool tried = false;
    CreateFunction create = nullptr;
    CreateFunction createPrivate = nullptr;
    WarmUpFunction warmUp = nullptr;
    TextFunction profileProblem = nullptr;
    StepFunction shutDown = nullptr;
    ClearFunction clear = nullptr;
    CookieSitesFunction cookieSites = nullptr;
    RemoveSiteFunction removeSiteCookies = nullptr;
};

EngineModule &engineModule()
{
    static EngineModule module;
    return module;
}

Creator &testCreator()
{
    static Creator creator;
    return creator;
}

// PELLISTO_WEBENGINE_MODULE names the module file outright (tests, development);
// otherwise it sits beside the program or in the installed module folder.
QStringList moduleCandidates()
{
    QStringList candidates;
    const QString override = qEnvironmentVariable("PELLISTO_WEBENGINE_MODULE");
    if (!override.isEmpty())
        candidates << override;
    // These follow even when the variable is set, so a named file that does not load falls back to
    // them. The names carry no suffix because QLibrary tries the platform's own.
    const QString programDir = QCoreApplication::applicationDirPath();
    candidates << programDir + QStringLiteral("/pellisto_webengine")
               << programDir + QStringLiteral("/" PELLISTO_MODULE_RELATIVE "/pellisto_webengine");
    return candidates;
}

// The first candidate that loads, or nullptr; the library stays loaded.
QFunctionPointer resolveInModule(const char *symbol, QStringList *errors)
{
    for (const QString &candidate : moduleCandidates()) {
        QLibrary library(candidate);
        if (!library.load()) {
            errors->append(library.errorString());
            continue;
        }
        if (QFunctionPointer function = library.resolve(symbol))
            return function;
        errors->append(library.fileName() + QStringLiteral(" is not the web engine module"));
        library.unload();
    }
    return nullptr;
}

EngineModule &loadedModule()
{
    EngineModule &module = engineModule();
    if (module.tried)
        return module;
    // Set before the attempt, so a failure is final for this run: later calls get the null
    // pointers back at once, and the warning is printed only once.
    module.tried = true;

    // The set-up comes before the first library.load(), and the tried check above keeps it from
    // running twice.
    EngineSetup::applySandboxRule();
    EngineSetup::applyAccessibilityRule();
    EngineSetup::applyColourScheme();
    EngineSetup::applyProcessModel();
    EngineSetup::provideShareContext();

    QStringList errors;
    for (const QString &candidate : moduleCandidates()) {
        QLibrary library(candidate);
        if (!library.load()) {
            errors << library.errorString();
            continue;
        }
        // Gathered in a local, so a candidate that lacks a symbol leaves the shared module
        // untouched while the next one is tried.
        EngineModule found;
        // The assignment below replaces the whole struct, tried included; left false here, it
        // would make the next call load everything again.
        found.tried = true;
        found.create = reinterpret_cast<CreateFunction>(library.resolve("pellisto_webengine_create"));
        found.createPrivate = reinterpret_cast<CreateFunction>(library.resolve("pellisto_webengine_create_private"));
        found.warmUp = reinterpret_cast<WarmUpFunction>(library.resolve("pellisto_webengine_warm_up"));
        found.profileProblem = reinterpret_cast<TextFunction>(library.resolve("pellisto_webengine_profile_problem"));
        found.shutDown = reinterpret_cast<StepFunction>(library.resolve("pellisto_webengine_shut_down"));
        found.clear = reinterpret_cast<ClearFunction>(library.resolve("pellisto_webengine_clear"));
        found.cookieSites = reinterpret_cast<CookieSitesFunction>(library.resolve("pellisto_webengine_cookie_sites"));
        found.removeSiteCookies =
                reinterpret_cast<RemoveSiteFunction>(library.resolve("pellisto_webengine_remove_site_cookies"));
        if (!found.create || !found.createPrivate || !found.warmUp || !found.profileProblem || !found.shutDown
            || !found.clear || !found.cookieSites || !found.removeSiteCookies) {
            errors << library.fileName() + QStringLiteral(" is not the web engine module");
            library.unload();
            continue;
        }
        // The module stays loaded for the rest of the program (the QLibrary object going
        // away does not unload it).
        module = found;
        return module;
    }
    qWarning("The web engine module could not be loaded:\n%s", qPrintable(errors.join(u'\n')));
    return module;
}
} // namespace

WebBrowser *create(QWidget *parent, Profile profile)
{
    const bool isPrivate = profile == Profile::Private;
    // The creator is asked first, so nothing of the engine is loaded while one is set. It may
    // return null, which is passed on to the caller.
    if (testCreator()) {
        WebBrowser *browser = testCreator()(parent);
        if (browser)
            browser->setPrivate(isPrivate);
        return browser;
    }
    const EngineModule &module = loadedModule();
    if (!module.create)
        return nullptr;
    WebBrowser *browser = isPrivate ? module.createPrivate(parent) : module.create(parent);
    // A module built against another WebBrowser would connect to signals nobody emits.
    if (browser && !browser->metaObject()->inherits(&WebBrowser::staticMetaObject)) {
        qWarning("The web engine module does not match this program.");
        delete browser;
        return nullptr;
    }
    // The module's functions take only the parent, so the component is told here which profile it
    // was made for.
    if (browser)
        browser->setPrivate(isPrivate);
    return browser;
}

// Does not load the module: before a successful load the answer is an empty string, the same as
// when there is nothing to report.
QString profileProblem()
{
    const EngineModule &module = engineModule();
    return module.profileProblem ? QString::fromUtf8(module.profileProblem()) : QString();
}

bool clearEngineData(bool cookies, bool visitedLinks)
{
    if (testCreator())
        return false;
    const EngineModule &module = loadedModule();
    if (!module.clear)
        return false;
    // The module's function returns nothing, so true means that the request was handed over, not
    // that the data is known to be gone.
    module.clear(cookies, visitedLinks);
    return true;
}

// The module fills the caller's list through the pointer. With no module loaded the list stays
// empty, which does not show that no cookies are stored.
QList<QPair<QString, int>> cookieSites()
{
    QList<QPair<QString, int>> sites;
    const EngineModule &module = engineModule();
    if (module.cookieSites)
        module.cookieSites(&sites);
    return sites;
}

void removeSiteCookies(const QString &site)
{
    const EngineModule &module = engineModule();
    if (module.removeSiteCookies)
        module.removeSiteCookies(&site);
}

// Looks at engineModule() rather than loadedModule(), so a program that never needed the engine
// does not load it just to end it.
void shutDown()
{
    const EngineModule &module = engineModule();
    if (module.shutDown)
        module.shutDown();
}

// An empty creator brings the module back into use, since the other functions test whether one is
// set.
void setCreator(Creator creator)
{
    testCreator() = std::move(creator);
}

QString engineVersion()
{
    // In a program with windows the engine module is loaded as for a browser window (its
    // set-up before it, once), so that a browser window made later still finds it ready.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        loadedModule();
    QStringList errors;
    using VersionFunction = const char *(*)();
    // Without a QGuiApplication this loads the library alone, with none of the EngineSetup steps.
    // The version symbol is not among those loadedModule() insists on; if no candidate has it, the
    // result is an empty string.
    const auto version = reinterpret_cast<VersionFunction>(resolveInModule("pellisto_webengine_version", &errors));
    return version ? QString::fromLatin1(version()) : QString();
}

// With a creator set there is nothing to warm up, and that counts as success. Otherwise false
// means that the module did not load or that its own warm-up reported failure.
bool warmUp()
{
    if (testCreator())
        return true;
    const EngineModule &module = loadedModule();
    return module.warmUp && module.warmUp();
}

} // namespace WebBrowserFactory
