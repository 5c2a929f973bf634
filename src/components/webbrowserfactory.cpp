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

struct EngineModule
{
    bool tried = false;
    CreateFunction create = nullptr;
    WarmUpFunction warmUp = nullptr;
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
    module.tried = true;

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
        auto create = reinterpret_cast<CreateFunction>(library.resolve("pellisto_webengine_create"));
        auto warmUp = reinterpret_cast<WarmUpFunction>(library.resolve("pellisto_webengine_warm_up"));
        if (!create || !warmUp) {
            errors << library.fileName() + QStringLiteral(" is not the web engine module");
            library.unload();
            continue;
        }
        // The module stays loaded for the rest of the program (the QLibrary object going
        // away does not unload it).
        module.create = create;
        module.warmUp = warmUp;
        return module;
    }
    qWarning("The web engine module could not be loaded:\n%s", qPrintable(errors.join(u'\n')));
    return module;
}
} // namespace

WebBrowser *create(QWidget *parent)
{
    if (testCreator())
        return testCreator()(parent);
    const EngineModule &module = loadedModule();
    if (!module.create)
        return nullptr;
    WebBrowser *browser = module.create(parent);
    // A module built against another WebBrowser would connect to signals nobody emits.
    if (browser && !browser->metaObject()->inherits(&WebBrowser::staticMetaObject)) {
        qWarning("The web engine module does not match this program.");
        delete browser;
        return nullptr;
    }
    return browser;
}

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
    const auto version = reinterpret_cast<VersionFunction>(resolveInModule("pellisto_webengine_version", &errors));
    return version ? QString::fromLatin1(version()) : QString();
}

bool warmUp()
{
    if (testCreator())
        return true;
    const EngineModule &module = loadedModule();
    return module.warmUp && module.warmUp();
}

} // namespace WebBrowserFactory
