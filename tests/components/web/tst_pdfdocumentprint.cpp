/*
 * Prints PDF documents made in memory through PdfDocumentPrint into a PDF file, then opens that
 * file to see which pages came out. threePages() supplies the document, with a landscape page
 * between two portrait ones so that the shape of a printed page hints at where it came from. The
 * refusal tests feed broken documents or an impossible range and expect finished(false).
 */
#include "components/webengine/pdfdocumentprint.h"
#include "pageink.h"

#include <QBuffer>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QPrinter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Three pages: portrait, landscape, portrait, each marked with its number.
QByteArray threePages()
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    QPainter painter;
    for (int page = 1; page <= 3; ++page) {
        // The orientation is set before the page begins, because a page already started keeps its
        // layout. begin() opens the first page by itself; newPage() is needed only for the later
        // ones.
        writer.setPageOrientation(page == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
        if (page == 1)
            painter.begin(&writer);
        else
            writer.newPage();
        painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 48));
        painter.drawText(QRect(0, 0, writer.width(), writer.height()), Qt::AlignCenter, QString::number(page));
    }
    // Ending the painter completes the PDF, so the buffer must not be read before this.
    painter.end();
    return buffer.data();
}

bool isLandscape(const QSizeF &size)
{
    return size.width() > size.height();
}
} // namespace

class TestPdfDocumentPrint : public QObject
{
    Q_OBJECT
private slots:
    void printsTheChosenPages_data();
    void printsTheChosenPages();
    void refusesWhatItCannotPrint_data();
    void refusesWhatItCannotPrint();
};

void TestPdfDocumentPrint::printsTheChosenPages_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QList<bool>>("landscape");   // of each page printed

    // QPrinter takes 0 to 0 as no range set, which means every page.
    QTest::newRow("all pages") << 0 << 0 << QList<bool>{false, true, false};
    QTest::newRow("pages 2 to 3") << 2 << 3 << QList<bool>{true, false};
    QTest::newRow("page 1 only") << 1 << 1 << QList<bool>{false};
    // The range is cut to the pages that exist: 3 to 9 of a three-page document prints page 3
    // alone.
    QTest::newRow("range past the end") << 3 << 9 << QList<bool>{false};
}

void TestPdfDocumentPrint::printsTheChosenPages()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QList<bool>, landscape);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString output = dir.filePath(QStringLiteral("out.pdf"));
    {
        // The inner block destroys the job and the printer before the output file is opened below,
        // so nothing still holds it for writing.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(output);
        printer.setFromTo(from, to);
        PdfDocumentPrint print(threePages(), &printer);
        QSignalSpy finished(&print, &PdfDocumentPrint::finished);
        print.start();
        // start() must return before the result is announced; a caller can then connect or tidy up
        // without being called back from inside it.
        QVERIFY(finished.isEmpty());
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(finished.first().first().toBool(), true);
    }

    QPdfDocument printed;
    QCOMPARE(printed.load(output), QPdfDocument::Error::None);
    QCOMPARE(printed.pageCount(), landscape.size());
    for (int page = 0; page < landscape.size(); ++page) {
        QCOMPARE(isLandscape(printed.pagePointSize(page)), landscape.at(page));
        // Each page carries its picture, not blank paper.
        const QImage picture = printed.render(page, QSize(120, 120)).convertToFormat(QImage::Format_Grayscale8);
        QVERIFY2(!PageInk::inkBox(picture).isEmpty(), qPrintable(QStringLiteral("page %1 is blank").arg(page + 1)));
    }
}

void TestPdfDocumentPrint::refusesWhatItCannotPrint_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<int>("from");

    QTest::newRow("not a PDF") << QByteArray("<html>not a document</html>") << 0;
    QTest::newRow("nothing") << QByteArray() << 0;
    QTest::newRow("cut short") << threePages().left(200) << 0;
    // Becomes the range 5 to 6, which has no page in common with the document's three, so unlike 3
    // to 9 it fails.
    QTest::newRow("range beyond the pages") << threePages() << 5;
}

void TestPdfDocumentPrint::refusesWhatItCannotPrint()
{
    QFETCH(QByteArray, document);
    QFETCH(int, from);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("out.pdf")));
    // For the rows with 0 the range is left unset, so it is the document alone that causes the
    // refusal.
    if (from > 0)
        printer.setFromTo(from, from + 1);
    PdfDocumentPrint print(document, &printer);
    QSignalSpy finished(&print, &PdfDocumentPrint::finished);
    print.start();
    QTRY_COMPARE(finished.size(), 1);
    QCOMPARE(finished.first().first().toBool(), false);
}

QTEST_MAIN(TestPdfDocumentPrint)
#include "tst_pdfdocumentprint.moc"
