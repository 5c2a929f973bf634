#include "enginesetup.h"

#include "runningqt.h"

#include <QAccessible>
#include <QByteArray>
#include <QGuiApplication>
#include <QPalette>
#include <QStyleHints>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QVersionNumber>
#include <QtGlobal>

#include <cstdio>
#include <utility>
#include <unistd.h>

// Qt's global share context: exported by Qt, though not in its public headers.
QT_BEGIN_NAMESPACE
Q_GUI_EXPORT QOpenGLContext *qt_gl_global_share_context();
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext *context);
QT_END_NAMESPACE

namespace EngineSetup {

bool sandboxAllowed(unsigned effectiveUserId) { return effectiveUserId != 0; }

void applySandboxRule()
{
    static bool applied = false;
    if (applied)
        return;
    applied = true;
    if (sandboxAllowed(::geteuid()))
        return;
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    std::fputs("pellisto: running as root, so web pages run without the engine's sandbox\n", stderr);
}

QByteArray webAccessibilityVariable(bool isSet, const QByteArray &value, bool engineOnByDefault)
{
    if (isSet && value.trimmed() == "0")
        return engineOnByDefault ? QByteArrayLiteral("0") : QByteArray();
    return QByteArrayLiteral("1");
}

QByteArray rendererAccessibilityFlags(const QByteArray &userFlags, bool listening, bool engineNeedsSwitch)
{
    static const QByteArray Switch = "--force-renderer-accessibility";
    // Also --disable-renderer-accessibility: the user's choice.
    if (!listening || !engineNeedsSwitch || userFlags.contains("renderer-accessibility"))
        return userFlags;
    return userFlags.trimmed().isEmpty() ? Switch : Switch + ' ' + userFlags;
}

void applyAccessibilityRule()
{
    static const char Variable[] = "QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY";
    const QVersionNumber qt = RunningQt::version();
    const QByteArray value = webAccessibilityVariable(qEnvironmentVariableIsSet(Variable), qgetenv(Variable),
                                                      RunningQt::webAccessibilityOnByDefault(qt));
    if (value.isEmpty())
        qunsetenv(Variable);
    else
        qputenv(Variable, value);
    if (value != "1")
        return;
    const QByteArray userFlags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    const QByteArray flags = rendererAccessibilityFlags(userFlags, QAccessible::isActive(),
                                                        RunningQt::pageTreeNeedsRendererSwitch(qt));
    if (flags != userFlags)
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
}

void provideShareContext()
{
    if (qt_gl_global_share_context())
        return;
    auto *context = new QOpenGLContext; // lives as long as the program
    context->setFormat(QSurfaceFormat::defaultFormat());
    context->create();
    qt_gl_set_global_share_context(context);
}

bool softwareRenderer(const QByteArray &rendererName)
{
    static const char *const processorRenderers[] = {"llvmpipe", "softpipe", "swrast",
                                                     "software rasterizer", "swiftshader"};
    const QByteArray name = rendererName.toLower();
    if (name.trimmed().isEmpty())
        return true;
    for (const char *renderer : processorRenderers) {
        if (name.contains(renderer))
            return true;
    }
    return false;
}

QByteArray sharedRendererName()
{
    QOpenGLContext *context = qt_gl_global_share_context();
    if (!context || !context->isValid())
        return {};
    QOffscreenSurface surface;
    surface.setFormat(context->format());
    surface.create();
    if (!context->makeCurrent(&surface))
        return {};
    const auto *name = reinterpret_cast<const char *>(context->functions()->glGetString(GL_RENDERER));
    QByteArray result(name ? name : "");
    context->doneCurrent();
    return result;
}

bool darkPalette(const QPalette &palette)
{
    return palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness();
}

QByteArray colourSchemeFlags(const QByteArray &userFlags, bool dark)
{
    static const QByteArray DarkSwitch = "--force-dark-mode";
    // Switches by which a user chooses what pages are told, or how they are drawn.
    static const char *const userChoices[] = {"dark", "blink-settings", "color-scheme"};
    if (!dark)
        return userFlags;
    const QByteArray user = userFlags.toLower();
    for (const char *choice : userChoices) {
        if (user.contains(choice))
            return userFlags;
    }
    return userFlags.trimmed().isEmpty() ? DarkSwitch : DarkSwitch + ' ' + userFlags;
}

namespace {
// Kept on the application object, which the program and the engine module share (each has
// its own copy of this library's variables).
const char DarkSwitchAdded[] = "pellistoDarkSwitchAdded";

// Qt::ColorScheme::Dark (Qt 6.5), which the 6.4 headers do not have.
const int DarkColorScheme = 2;

// Tells an engine that follows Qt's colour scheme (RunningQt::webSchemeFollowsStyleHints) that
// the desktop is dark, through the style hints' colorScheme property (writable from Qt 6.8).
void tellStyleHintsDark()
{
    QStyleHints *hints = QGuiApplication::styleHints();
    if (hints->property("colorScheme").toInt() == DarkColorScheme)
        return;
    if (!hints->setProperty("colorScheme", DarkColorScheme)
        || hints->property("colorScheme").toInt() != DarkColorScheme)
        std::fprintf(stderr, "pellisto: Qt %s could not be told that the desktop is dark: pages are told it "
                             "is light\n", qVersion());
}
} // namespace

void applyColourScheme()
{
    static bool applied = false;
    if (applied || !qGuiApp)
        return;
    applied = true;
    const QByteArray userFlags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    const QByteArray flags = colourSchemeFlags(userFlags, darkPalette(QGuiApplication::palette()));
    if (flags != userFlags) {
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
        qGuiApp->setProperty(DarkSwitchAdded, true);
        if (RunningQt::webSchemeFollowsStyleHints(RunningQt::version()))
            tellStyleHintsDark();
    }
}

bool pagesKeepTheirColours()
{
    return qGuiApp && qGuiApp->property(DarkSwitchAdded).toBool()
            && RunningQt::darkSwitchRepaintsPages(RunningQt::version());
}

QByteArray processModelFlags(const QByteArray &userFlags)
{
    // The engine's other models, and site isolation turned off, are the user's choice.
    static const char *const models[] = {"--process-per-site", "--process-per-tab", "--single-process",
                                         "--renderer-process-limit", "--disable-site-isolation"};
    for (const char *model : models) {
        if (userFlags.contains(model))
            return userFlags;
    }
    // Per site needs the engine's strict site isolation: without it, every site that does not
    // ask for isolation shares one default process, and one crash would stop them all.
    QByteArray ours = "--process-per-site";
    if (!userFlags.contains("--site-per-process"))
        ours += " --site-per-process";
    // The engine keeps one page process started ahead for the next site, as it does by
    // default with isolation: a window on a new site (the first one at start among them)
    // shows its page about 100 ms sooner, for some 6 MiB (its pages are mostly the zygote's).
    return userFlags.trimmed().isEmpty() ? ours : ours + ' ' + userFlags;
}

void applyProcessModel()
{
    static bool applied = false;
    if (std::exchange(applied, true))
        return;
    const QByteArray userFlags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    const QByteArray flags = processModelFlags(userFlags);
    if (flags != userFlags)
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
}

} // namespace EngineSetup
