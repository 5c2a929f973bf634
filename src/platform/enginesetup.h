#pragma once

class QByteArray;
class QPalette;

// What the web engine needs of the process before it loads.
namespace EngineSetup {

// The engine cannot start its sandbox for root; every other user keeps it.
bool sandboxAllowed(unsigned effectiveUserId);

// Turns the engine's sandbox off when this process runs as root, and says so once on
// standard error; ordinary users keep it.
void applySandboxRule();

// What QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY becomes, from what the user's environment
// holds (`isSet` false: not set at all), for an engine that reads it as the running Qt does
// (RunningQt::webAccessibilityOnByDefault). Web content is exposed to assistive technology
// unless the user said "0". Qt WebEngine 6.4 switches it on when the variable is set at all,
// whatever its value, so there a "0" is removed (the returned value is empty then); a newer
// engine is on unless the variable says otherwise, so there the "0" stays.
QByteArray webAccessibilityVariable(bool isSet, const QByteArray &value, bool engineOnByDefault);

// The engine's switches with the one that builds the accessible tree of every page in
// front, when an assistive technology listens (`listening`) on an engine that needs the
// switch for it (RunningQt::pageTreeNeedsRendererSwitch); the user's switches alone
// otherwise, or when they already choose about renderer accessibility.
QByteArray rendererAccessibilityFlags(const QByteArray &userFlags, bool listening, bool engineNeedsSwitch);

// Exposes web pages to screen readers (the engine builds their accessible tree only once an
// assistive technology is listening, so without one it costs nothing), unless the user's
// environment turned it off. An engine that needs its switch for that gets it when an
// assistive technology listens as the engine starts; one that starts listening later finds
// the pages of that engine only after Pellisto was started again.
void applyAccessibilityRule();

// The engine renders through OpenGL contexts shared with the application's: creates Qt's
// global share context now (Qt would do it at start-up for every program, costing the
// splash the time to set up OpenGL). Like Qt, it sets the context even when it could not
// be created (no OpenGL, offscreen): the engine then composites in software, but it needs
// the context object. Safe to call more than once.
void provideShareContext();

// Whether OpenGL is drawn by the processor here (Mesa's llvmpipe and its kin: virtual
// machines, remote desktops, Xvfb), judged by the renderer's name; an empty name means no
// OpenGL at all, which counts as drawn by the processor too.
bool softwareRenderer(const QByteArray &rendererName);

// The renderer name of the shared context (provideShareContext), or an empty name when
// it could not be made current.
QByteArray sharedRendererName();

// Whether a palette is dark: its window background darker than its text.
bool darkPalette(const QPalette &palette);

// The engine's switches (QTWEBENGINE_CHROMIUM_FLAGS) for a desktop that is dark or not:
// on a dark one, the user's switches with the one that makes pages see
// prefers-color-scheme: dark in front; the user's switches alone when they already choose
// a colour scheme themselves, or when the desktop is light.
QByteArray colourSchemeFlags(const QByteArray &userFlags, bool dark);

// Tells pages the colour scheme of the application's palette, by the engine's switches:
// call before the engine starts (it reads them once).
void applyColourScheme();

// Whether pages must keep their own colours although the program gave the engine its dark
// switch: on an engine whose switch also repaints pages dark (RunningQt::
// darkSwitchRepaintsPages), when applyColourScheme() put it there. Pages are told the
// desktop's scheme; how a page looks in it stays the page's choice. A switch the user gave
// keeps what it does on that engine.
bool pagesKeepTheirColours();

// The engine's switches with its process-per-site model in front: every page of one site
// (scheme and registrable domain, or the address for a bare IP host) shares one page process,
// whichever window shows it, where the engine would start one per window; pages of other
// sites still get processes of their own (the engine's site isolation, which the model needs,
// also gives frames of other sites theirs). The user's switches alone when they already
// choose a process model.
QByteArray processModelFlags(const QByteArray &userFlags);

// Windows of one site share a page process (processModelFlags): call before the engine
// starts.
void applyProcessModel();

} // namespace EngineSetup
