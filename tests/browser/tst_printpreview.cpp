/*
 * Prints a page with the real engine into a PDF file, then opens the print preview and expects it
 * to show as many pages as that file has. The preview's own printing goes into a second file,
 * whose page count must match as well. One local server, filled once, gives out a long web page
 * and a three-page PDF document, while every row gets its own engine window. The direct print has
 * to come first, because its page count is the value the preview is held to.
 */
#include "browser/frmbrowser.h"
#include "components/webbrowser.h"
#include "components/webbrowserfactory.h"
#include "enginewindow.h"
#include "eventloopwait.h"
#include "loopbackhttpserver.h"
#include "testdrives.h"

#include <QApplication>
#include <QBuffer>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {
constexpr int LoadTimeout = 30000;

// Text enough for several printed pages.
QByteArray longPage()
{
    QByteArray body;
    for (int i = 1; i <= 150; ++i)
        body += "<p>Paragraph " + QByteArray::number(i) + " of a long page to print.</p>";
    return "<html><head><title>Long</title></head><body>" + body + "</body></html>";
}

// A PDF document of the given number of pages.
QByteArray pdfOfPages(int pages)
{
    // The painter must end before the buffer is read, since the PDF is finished only then.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    QPainter painter(&writer);
    for (int page = 1; page <= pages; ++page) {
        // The writer starts out with a first page, so a new one is asked for from the second on: 3
        // pages take two calls.
        if (page > 1)
            writer.newPage();
        painter.drawText(QRect(0, 0, writer.width(), writer.height() / 4), Qt::AlignCenter,
                         QStringLiteral("Page %1").arg(page));
    }
    painter.end();
    return buffer.data();
}

// Gives -1 for a file that does not load, so a caller waiting for a count above 0 keeps waiting
// while the file is still half written.
int pdfPages(const QString &path)
{
    QPdfDocument document;
    return document.load(path) == QPdfDocument::Error::None ? document.pageCount() : -1;
}
} // namespace

// The print preview of a browser window with the real engine: the pages it shows are the
// pages printing makes, for a web page and for a PDF document, and its Print prints them.
class TestPrintPreview : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void previewShowsThePrintedPages_data();
    void previewShowsThePrintedPages();

private:
    bool load(const QString &address);
    // Looked up afresh at each call, so it gives null once the dialog has been deleted.
    QPrintPreviewDialog *preview() const { return m_window->findChild<QPrintPreviewDialog *>(); }

    LoopbackHttpServer m_server;
    std::unique_ptr<TestDrives> m_drives;
    std::unique_ptr<frmBrowser> m_window;
};

void TestPrintPreview::initTestCase()
{
    QVERIFY(m_server.listen());
    m_server.setPage("/long", longPage());
    LoopbackHttpServer::Response pdf;
    pdf.headers = {{"Content-Type", "application/pdf"}};
    pdf.body = pdfOfPages(3);
    m_server.setResponse("/three.pdf", pdf);
    QVERIFY(WebBrowserFactory::warmUp());
}

void TestPrintPreview::init()
{
    QVERIFY(openEngineWindow(m_drives, m_window));
}

void TestPrintPreview::cleanup()
{
    closeEngineWindow(m_drives, m_window);
    // A failed check leaves the test function before its own reset, and the next row would then
    // start with the variable still set.
    qunsetenv("PELLISTO_PRINT_TO_PDF");
}

bool TestPrintPreview::load(const QString &address)
{
    // The spy is in place before the request, so a completion signalled during the call is counted
    // too.
    QSignalSpy done(m_window->browser(), &WebBrowser::DownloadComplete);
    return m_window->navigationRequest(address, {})
           && runEventLoopUntil([&] { return !done.isEmpty(); }, LoadTimeout);
}

void TestPrintPreview::previewShowsThePrintedPages_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("web page") << "/long";
    QTest::newRow("PDF document") << "/three.pdf";
}

void TestPrintPreview::previewShowsThePrintedPages()
{
    QFETCH(QString, path);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(load(m_server.url(path).toString()));

    // The print path, into a PDF file.
    const QString printed = dir.filePath("printed.pdf");
    qputenv("PELLISTO_PRINT_TO_PDF", QFile::encodeName(printed));
    QSignalSpy status(m_window->browser(), &WebBrowser::StatusTextChange);
    QVERIFY(m_window->browser()->ExecWB(WebBrowser::PrintCommand, WebBrowser::DontPromptUser));
    // The file can exist before it is complete, hence a second wait until it loads and has pages.
    QVERIFY(runEventLoopUntil([&] { return QFileInfo::exists(printed); }, LoadTimeout));
    QTRY_VERIFY_WITH_TIMEOUT(pdfPages(printed) > 0, LoadTimeout);
    const int printedPages = pdfPages(printed);
    qunsetenv("PELLISTO_PRINT_TO_PDF");
    if (path == QLatin1String("/three.pdf"))
        QCOMPARE(printedPages, 3);
    else
        QVERIFY(printedPages > 1);

    QVERIFY(m_window->browser()->printPreview());
    QTRY_VERIFY_WITH_TIMEOUT(preview() && preview()->isVisible(), LoadTimeout);
    auto *pages = preview()->findChild<QPrintPreviewWidget *>();
    QVERIFY(pages);
    QTRY_COMPARE_WITH_TIMEOUT(pages->pageCount(), printedPages, LoadTimeout);

    // Its Print prints the pages it shows (here into a file, as no printer is at hand).
    const QString fromPreview = dir.filePath("from preview.pdf");
    QPrinter *printer = preview()->printer();
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(fromPreview);
    pages->print();
    // The preview prints within the call, so the file can be read without waiting.
    QCOMPARE(pdfPages(fromPreview), printedPages);
    preview()->close();
    // Closing must delete the dialog, not just hide it; the deletion may need another turn of the
    // event loop.
    QTRY_VERIFY(!preview());
}

QTEST_MAIN(TestPrintPreview)
#include "tst_printpreview.moc"
