#include "pagecommands.h"

#include "components/richtextbox.h"
#include "components/webbrowser.h"
#include "platform/keystrokes.h"

namespace PageCommands {

namespace {
constexpr int PrintCommand = 6;
constexpr int DontPromptUser = 2;
} // namespace

void navigateToPageFile(frmBrowser *window, RichTextBox *box, const QString &pageFile,
                        frmBrowser::NavigationSteps steps)
{
    if (!box)
        return;
    box->setText(QString());
    box->LoadFile(pageFile, RichTextBox::RichText);
    if (window)
        window->navigationRequest(box->Text(), steps | frmBrowser::WriteAddressBox);
}

void printPage(frmBrowser *window)
{
    WebBrowser *browser = window ? window->brwWebBrowser : nullptr;
    if (browser)
        browser->SetFocus();
    Keystrokes::send(QStringLiteral("^P"));
    if (browser)
        browser->ExecWB(PrintCommand, DontPromptUser);
}

} // namespace PageCommands
