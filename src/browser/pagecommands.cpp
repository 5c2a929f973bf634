#include "pagecommands.h"

#include "components/pageaddressfile.h"
#include "components/webbrowser.h"
#include "platform/keystrokes.h"

#include <QTimer>

namespace PageCommands {

namespace {
WebBrowser *browserOf(const frmBrowser *window) { return window ? window->browser() : nullptr; }
} // namespace

void goBack(frmBrowser *window)
{
    if (WebBrowser *browser = browserOf(window))
        browser->GoBack();
}

void goForward(frmBrowser *window)
{
    if (WebBrowser *browser = browserOf(window))
        browser->GoForward();
}

void refresh(frmBrowser *window)
{
    if (WebBrowser *browser = browserOf(window))
        browser->Refresh();
}

void stop(frmBrowser *window)
{
    if (!window)
        return;
    window->stopBusyTimer();
    if (WebBrowser *browser = browserOf(window)) {
        browser->Stop();
        window->setCaption(browser->LocationName());
    }
}

void navigateToPageFile(frmBrowser *window, const QString &pageFile, frmBrowser::NavigationSteps steps)
{
    if (!window)
        return;
    const QString address = PageAddressFile::read(pageFile);
    if (window->navigationRequest(address, steps | frmBrowser::WriteAddressBox) || address.isEmpty())
        return;
    // Held back by the window, not refused: nothing to tell.
    if ((steps & frmBrowser::TestHoldFlag) && window->navigationHold())
        return;
    window->showPageFileRefused(pageFile, address);
}

void printPage(frmBrowser *window)
{
    WebBrowser *browser = browserOf(window);
    if (browser)
        browser->SetFocus();
    Keystrokes::send(QStringLiteral("^P"));
    if (browser)
        browser->ExecWB(WebBrowser::PrintCommand, WebBrowser::DontPromptUser);
}

} // namespace PageCommands
