/*
 * Clicks Print in the toolbar of a real browser window and examines the PDF file that results. For
 * a web page the text is read back with pdftotext; for a PDF document the marks on the first page
 * are compared as images with those of the source. Both tests go through printFromToolbar, which
 * brings the window to the address by way of the start page file and sets the output variable just
 * for the click and the wait after it.
 */
#include "browser/browsertoolbar.h"
#include "browser/frmbrowser.h"
#include "browserfixture.h"
#include "components/webbrowser.h"
#include "components/webbrowserfactory.h"
#include "framestandin.h"
#include "loopbackhttpserver.h"
#include "pageink.h"
#include "testdrives.h"
#include "testpdf.h"

#include <QAction>
#include <QBuffer>
#include <QDir>
#include <QPdfDocument>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

namespace {
constexpr int LoadTimeout = 30000;
constexpr int PrintTimeout = 90000;
const QByteArray PageText = "Pellisto puts this sentence on paper.";
const QString DocumentText = QStringLiteral("A PDF document, printed");

// Scales the page to 600 pixels wide and keeps its proportions, so documents on different paper
// sizes can be compared: a page of 300 by 400 points is multiplied by 2 and becomes 600 by 800.
QImage firstPage(QPdfDocument &document)
{
    const QSizeF points = document.pagePointSize(0);
    return document.render(0, (points * (600 / points.width())).toSize())
        .convertToFormat(QImage::Format_Grayscale8);
}

} // namespace

// The toolbar's Print with the real engine, which prints to a PDF file instead of a
// printer when PELLISTO_PRINT_TO_PDF names one.
class TestToolBarPrint : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void printWritesThePageText();
    void printWritesThePdfDocumentShown();

private:
    // Opens a browser window on the address, checks the page's name when one is given,
    // presses Print and gives the file written.
    QString printFromToolbar(const QString &address, const QString &name, const QTemporaryDir &dir);

    LoopbackHttpServer m_server;
    // Kept after being served, as the comparison needs the source document again.
    QByteArray m_document;
};

void TestToolBarPrint::initTestCase()
{
    QVERIFY(m_server.listen());
    m_server.setPage("/page", "<html><head><title>Printed Page</title></head><body><p>" + PageText
                                      + "</p></body></html>");
    m_document = testPdf(DocumentText);
    LoopbackHttpServer::Response pdf;
    pdf.headers = {{"Content-Type", "application/pdf"}};
    pdf.body = m_document;
    m_server.setResponse("/doc.pdf", pdf);
    QVERIFY(WebBrowserFactory::warmUp());
}

// Any step that fails gives an empty string, which the callers check; QVERIFY by default returns
// without a value and so does not fit here. The drives and the frame end with the call, the frame
// first, while the printed file stays in the caller's directory.
QString TestToolBarPrint::printFromToolbar(const QString &address, const QString &name,
                                           const QTemporaryDir &dir)
{
    TestDrives drives;
    // Must be written before the window is made, because a new window takes its first address from
    // this file.
    if (!drives.isValid() || !drives.writeFile(BrowserFixture::StartPage, BrowserFixture::rtf(address.toLatin1())))
        return {};

    FrameStandIn frame;
    frame.show();
    if (!QTest::qWaitForWindowActive(&frame))
        return {};
    frmBrowser *window = frame.newBrowserWindow();
    if (!window->browser())
        return {};
    // Counting starts here, so nothing that runs the event loop may come between making the window
    // and this line: a completion missed would let the wait run out.
    QSignalSpy loaded(window->browser(), &WebBrowser::DownloadComplete);
    if (!QTest::qWaitFor([&] { return !loaded.isEmpty(); }, LoadTimeout))
        return {};
    // An empty name skips this check, as for the PDF document.
    if (!name.isEmpty() && window->browser()->LocationName() != name)
        return {};

    const QString pdf = dir.filePath(QStringLiteral("printed.pdf"));
    qputenv("PELLISTO_PRINT_TO_PDF", QFile::encodeName(pdf));
    QAction *print =
        window->findChild<BrowserToolBar *>(QStringLiteral("tbToolBar"))->button(QStringLiteral("Print"));
    // The click goes to the button's widget, not to the action, so the toolbar's own mouse
    // handling is covered.
    QTest::mouseClick(
        window->findChild<BrowserToolBar *>(QStringLiteral("tbToolBar"))->widgetForAction(print),
        Qt::LeftButton);
    const bool written = QTest::qWaitFor([&] { return QFile::exists(pdf); }, PrintTimeout);
    // Reached whether the file appeared or the time ran out, so the variable does not stay set for
    // the next test.
    qunsetenv("PELLISTO_PRINT_TO_PDF");
    return written ? pdf : QString();
}

void TestToolBarPrint::printWritesThePageText()
{
    const QString pdfToText = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    QVERIFY2(!pdfToText.isEmpty(), "pdftotext (Debian package poppler-utils) is needed to read the PDF");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString pdf = printFromToolbar(m_server.url(QStringLiteral("/page")).toString(),
                                         QStringLiteral("Printed Page"), dir);
    QVERIFY(!pdf.isEmpty());

    QProcess reader;
    reader.start(pdfToText, {pdf, QStringLiteral("-")});
    QVERIFY(reader.waitForFinished());
    QCOMPARE(reader.exitCode(), 0);
    // Line breaks in the extracted text become single blanks, so the sentence is found even where
    // it was wrapped on paper.
    const QByteArray text = reader.readAllStandardOutput().simplified();
    QVERIFY2(text.contains(PageText), text.constData());
}

void TestToolBarPrint::printWritesThePdfDocumentShown()
{
    // The engine's viewer would print its own toolbar and thumbnails; the paper must show
    // the document's page.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString pdf = printFromToolbar(m_server.url(QStringLiteral("/doc.pdf")).toString(), QString(), dir);
    QVERIFY(!pdf.isEmpty());
    // Printing must leave nothing beside the one file asked for.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("printed.pdf")});

    QPdfDocument printed;
    QCOMPARE(printed.load(pdf), QPdfDocument::Error::None);
    // The buffer reads the member's bytes in place and is declared before the document that uses
    // it, so it is destroyed after it.
    QBuffer sourceBytes(&m_document);
    QVERIFY(sourceBytes.open(QIODevice::ReadOnly));
    QPdfDocument source;
    source.load(&sourceBytes);
    // Loading from a device returns no result, so the status tells when the source can be used.
    QTRY_COMPARE(source.status(), QPdfDocument::Status::Ready);
    QCOMPARE(printed.pageCount(), source.pageCount());

    qreal printedAspect = 0;
    qreal sourceAspect = 0;
    const QImage printedInk = PageInk::inkOf(firstPage(printed), &printedAspect);
    const QImage sourceInk = PageInk::inkOf(firstPage(source), &sourceAspect);
    QVERIFY2(!printedInk.isNull(), "the printed page is blank");
    QVERIFY(!sourceInk.isNull());
    // The proportions may differ by less than a tenth: 5.0 on paper against 4.8 in the document is
    // off by about 0.04 and passes, 3.0 against 4.8 is off by 0.375 and fails.
    QVERIFY2(qAbs(printedAspect / sourceAspect - 1) < 0.1,
             qPrintable(QStringLiteral("marks %1 wide for 1 high on paper, %2 in the document")
                            .arg(printedAspect)
                            .arg(sourceAspect)));
    const qreal difference = PageInk::inkDifference(printedInk, sourceInk);
    QVERIFY2(difference < 0.1, qPrintable(QStringLiteral("%1 of the marks differ").arg(difference)));
}

QTEST_MAIN(TestToolBarPrint)
#include "tst_toolbarprint.moc"
