/*
 * Swaps the factory's creator for as long as a fixture lives, so that browser components made
 * through it are FakeWebBrowsers, tracked in fakes. Tests write page files first; openInFrame then
 * loads a window that can read them, and awaitCommand readies that window for one command.
 */
#include "browserfixture.h"

#include "addressbox.h"
#include "browser/frmbrowser.h"
#include "components/webbrowserfactory.h"
#include "fakewebbrowser.h"

#include <QMdiArea>

const QString BrowserFixture::StartPage = QStringLiteral("C:\\Program Files\\Zarneth\\Pellisto\\default.rtf");
const QString BrowserFixture::SearchPage = QStringLiteral("C:\\Program Files\\Zarneth\\Pellisto\\search.rtf");

QByteArray BrowserFixture::rtf(const QByteArray &body)
{
    return "{\\rtf1\\ansi " + body + "\\par }";
}

BrowserFixture::BrowserFixture()
{
    // busyOnNavigate is read at each creation, so changing it leaves earlier fakes as they were.
    WebBrowserFactory::setCreator([this](QWidget *parent) -> WebBrowser * {
        auto *fake = new FakeWebBrowser(parent);
        fake->setBusyOnNavigate(busyOnNavigate);
        fakes.append(fake);
        return fake;
    });
}

BrowserFixture::~BrowserFixture()
{
    // The creator captured this, so it must not outlive the fixture.
    WebBrowserFactory::setCreator({});
}

bool BrowserFixture::writeStartPage(const QByteArray &content) const
{
    return drives.writeFile(StartPage, content);
}

bool BrowserFixture::writePageAddress(const QString &file, const QString &address) const
{
    QByteArray body = address.toLatin1();
    // Backslashes go first, or those put before braces would be doubled too: a{b becomes a\{b.
    body.replace('\\', "\\\\").replace('{', "\\{").replace('}', "\\}");
    return drives.writeFile(file, rtf(body));
}

frmBrowser *BrowserFixture::openInFrame(QMdiArea *area, MainFrame *frame, frmBrowser::StartPage startPage)
{
    auto *window = new frmBrowser(frame);
    area->addSubWindow(window);
    window->Form_Load(startPage);
    return window;
}

FakeWebBrowser *BrowserFixture::fakeOf(const frmBrowser *window)
{
    return qobject_cast<FakeWebBrowser *>(window->browser());
}

void BrowserFixture::awaitCommand(frmBrowser *window, const QString &typed)
{
    FakeWebBrowser *fake = fakeOf(window);
    fake->clearCalls();
    window->stopBusyTimer();
    fake->setBusy(true);
    addressBox(window)->setEditText(typed);
}
