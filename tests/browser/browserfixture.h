#pragma once

#include "testdrives.h"

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QString>

class FakeWebBrowser;
class MainFrame;
class QMdiArea;
class frmBrowser;

// What every browser window test sets up: a private drives folder and a FakeWebBrowser
// in place of the engine for each window created while the fixture lives.
class BrowserFixture
{
public:
    static const QString StartPage;
    // A one-paragraph RTF document holding body.
    static QByteArray rtf(const QByteArray &body);

    BrowserFixture();
    ~BrowserFixture();
    BrowserFixture(const BrowserFixture &) = delete;
    BrowserFixture &operator=(const BrowserFixture &) = delete;

    bool isValid() const { return drives.isValid(); }
    bool writeStartPage(const QByteArray &content) const;
    // As the main frame opens one: added to the area, then loaded.
    frmBrowser *openInFrame(QMdiArea *area, MainFrame *frame = nullptr) const;
    static FakeWebBrowser *fakeOf(const frmBrowser *window);

    TestDrives drives;
    QList<QPointer<FakeWebBrowser>> fakes;
};
