#pragma once

#include <QString>

#include <functional>

class QWidget;
class WebBrowser;

namespace WebBrowserFactory {

using Creator = std::function<WebBrowser *(QWidget *parent)>;

// Makes the component for a browser window: the web engine one, unless a test set a
// creator of its own. Returns nullptr when the engine module cannot be loaded.
WebBrowser *create(QWidget *parent);

// Tests put a fake in place of the engine; an empty creator restores the engine.
void setCreator(Creator creator);

// Loads the engine module and readies the engine (profile, an idle page) ahead of the
// first browser window, e.g. while the splash window shows. Safe to call more than once.
bool warmUp();

// The web engine's version line ("Qt WebEngine 6.4.2 (Chromium 102...)"), read from the
// engine module without starting the engine; empty when the module cannot be loaded.
// Needs the application object (for the program's folder), not the display; with a
// QGuiApplication, the module is loaded as create() loads it.
QString engineVersion();

} // namespace WebBrowserFactory
