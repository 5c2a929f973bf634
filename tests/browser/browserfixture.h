#pragma once

#include "browser/frmbrowser.h"
#include "testdrives.h"

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QString>

class FakeWebBrowser;
class MainFrame;
class QMdiArea;

// What every browser window test sets up: a private drives folder and a FakeWebBrowser
// in place of the engine for each window created while the fixture lives.
class BrowserFixture
{
public:
    static const QString StartPage;
    static const QString SearchPage;
    // A one-paragraph RTF document holding body.
    static QByteArray rtf(const QByteArray &body);

    BrowserFixture();
    ~BrowserFixture();
    BrowserFixture(const BrowserFixture &) = delete;
    BrowserFixture &operator=(const BrowserFixture &) = delete;

    bool isValid() const { return drives.isValid(); }
    bool writeStartPage(const QByteArray &content) const;
    // A page address file (StartPage, SearchPage) holding a Latin-1 address.
    bool writePageAddress(const QString &file, const QString &address) const;
    // As the main frame opens one: added to the area, then loaded.
    static frmBrowser *openInFrame(QMdiArea *area, MainFrame *frame = nullptr,
                                   frmBrowser::StartPage startPage = frmBrowser::StartPage::Show);
    static FakeWebBrowser *fakeOf(const frmBrowser *window);
    // A window waiting for a command: nothing called on its fake yet, the busy timer
    // stopped, the fake busy (a timer a command starts shows in the caption), and typed
    // in its address box.
    static void awaitCommand(frmBrowser *window, const QString &typed);

    TestDrives drives;
    QList<QPointer<FakeWebBrowser>> fakes;
    // Fakes made from now on turn busy at a navigation, as the engine does.
    bool busyOnNavigate = false;
};
