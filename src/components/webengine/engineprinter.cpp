#include "engineprinter.h"
#include "engineprintpreview.h"
#include "pdfdocumentprint.h"

#include <QFile>
#include <QFileInfo>
#include <QPdfDocument>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <utility>

namespace {
QString pdfOutputSetting()
{
    return qEnvironmentVariable("PELLISTO_PRINT_TO_PDF");
}

QString partialName(const QString &target)
{
    return target + QStringLiteral(".part");
}

// Answers null for a page that is not a PDF document, false for a PDF document that
// could not be read again, and otherwise the document's bytes in base64. A synchronous
// request is the one way to hand the bytes back as the script's result; it reads the
// document from the engine's cache or the same server, with the page's cookies.
const QString ShownPdfScript = QStringLiteral(R"((function () {
    if (document.contentType !== 'application/pdf')
        return null;
    var request = new XMLHttpRequest();
    try {
        request.open('GET', document.URL, false);
        request.overrideMimeType('text/plain; charset=x-user-defined');
        request.send();
    } catch (e) {
        return false;
    }
    if (request.status !== 200 && request.status !== 0)
        return false;
    var text = request.responseText, chunks = [];
    for (var i = 0; i < text.length; i += 0x8000) {
        var chunk = '', end = Math.min(text.length, i + 0x8000);
        for (var j = i; j < end; ++j)
            chunk += String.fromCharCode(text.charCodeAt(j) & 0xff);
        chunks.push(chunk);
    }
    return btoa(chunks.join(''));
})())");
} // namespace

EnginePrinter::EnginePrinter(QWebEngineView *view)
    : QObject(view), m_view(view), m_preview(new EnginePrintPreview(view))
{
    connect(m_view, &QWebEngineView::printFinished, this, &EnginePrinter::finishPrinter);
    connect(m_view->page(), &QWebEnginePage::pdfPrintingFinished, this, &EnginePrinter::finishPdf);
}

EnginePrinter::~EnginePrinter()
{
    if (m_documentPrint && !m_pdfTarget.isEmpty()) {
        m_documentPrint.reset();
        QFile::remove(partialName(m_pdfTarget));
    }
}

bool EnginePrinter::printToPdfSetting()
{
    const QString target = pdfOutputSetting();
    if (target.isEmpty())
        return false;
    begin(nullptr, target);
    return true;
}

bool EnginePrinter::printWithoutDialog()
{
    if (isPrinting())
        return false;
    if (printToPdfSetting())
        return true;
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        return false;
    begin(std::make_unique<QPrinter>(info, QPrinter::HighResolution), QString());
    return true;
}

bool EnginePrinter::printWithDialog()
{
    if (isPrinting())
        return false;
    if (printToPdfSetting())
        return true;
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QPrintDialog dialog(printer.get(), m_view);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Print to File: the engine's PDF, not pictures of the pages drawn on a PDF printer.
    if (printer->outputFormat() == QPrinter::PdfFormat && !printer->outputFileName().isEmpty()) {
        const QString file = printer->outputFileName();
        const QPageLayout layout = printer->pageLayout();
        begin(nullptr, file, layout);
        return true;
    }
    begin(std::move(printer), QString());
    return true;
}

bool EnginePrinter::preview()
{
    if (isPrinting())
        return false;
    // A PDF document is previewed from the document, as it is printed.
    QPointer<EnginePrinter> self(this);
    m_view->page()->runJavaScript(ShownPdfScript, QWebEngineScript::ApplicationWorld, [self](const QVariant &document) {
        if (!self)
            return;
        if (document.typeId() == QMetaType::Bool) {
            self->report(false, QString(), 0, tr("the PDF document shown could not be read again"));
            return;
        }
        const QByteArray bytes = document.typeId() == QMetaType::QString
                ? QByteArray::fromBase64(document.toString().toLatin1())
                : QByteArray();
        // Outside the engine's call: the preview waits for the engine to lay the pages out,
        // which it does not while one of its own calls is running.
        QTimer::singleShot(0, self, [self, bytes] {
            if (self)
                self->m_preview->open(bytes);
        });
    });
    return true;
}

void EnginePrinter::begin(std::unique_ptr<QPrinter> printer, const QString &pdfTarget, const QPageLayout &pdfLayout)
{
    m_printer = std::move(printer);
    m_pdfTarget = pdfTarget;
    m_pdfLayout = pdfLayout;
    m_printerName = m_printer ? m_printer->printerName() : QString();
    m_documentPages = 0;
    QPointer<EnginePrinter> self(this);
    m_view->page()->runJavaScript(ShownPdfScript, QWebEngineScript::ApplicationWorld,
                                  [self](const QVariant &document) {
                                      if (self)
                                          self->printShown(document);
                                  });
}

void EnginePrinter::printShown(const QVariant &document)
{
    if (document.typeId() == QMetaType::QString) {
        printDocument(QByteArray::fromBase64(document.toString().toLatin1()));
        return;
    }
    if (document.typeId() == QMetaType::Bool) {
        // A PDF document that cannot be read again: printing the viewer instead would
        // look like success on paper that holds none of it.
        const QString target = std::exchange(m_pdfTarget, QString());
        m_printer.reset();
        report(false, target, 0, tr("the PDF document shown could not be read again"));
        emit printed(false);
        return;
    }
    // Written beside the target and moved into place at the end, so a reader never sees
    // half a file. The page is laid out as for the default printer.
    if (!m_pdfTarget.isEmpty())
        m_view->page()->printToPdf(partialName(m_pdfTarget), m_pdfLayout.isValid()
                                           ? m_pdfLayout
                                           : QPrinter(QPrinter::HighResolution).pageLayout());
    else
        m_view->print(m_printer.get());
}

void EnginePrinter::printDocument(const QByteArray &document)
{
    if (!m_pdfTarget.isEmpty()) {
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        m_printer->setOutputFormat(QPrinter::PdfFormat);
        m_printer->setOutputFileName(partialName(m_pdfTarget));
    }
    m_documentPrint = std::make_unique<PdfDocumentPrint>(document, m_printer.get());
    connect(m_documentPrint.get(), &PdfDocumentPrint::finished, this, &EnginePrinter::finishDocument);
    m_documentPrint->start();
}

void EnginePrinter::finishPrinter(bool success)
{
    if (!m_printer || m_documentPrint)
        return;
    m_printer.reset();
    report(success, QString(), 0);
    emit printed(success);
}

void EnginePrinter::finishPdf(const QString &written, bool success)
{
    if (m_pdfTarget.isEmpty())
        return;
    const QString target = std::exchange(m_pdfTarget, QString());
    if (success) {
        QFile::remove(target);
        success = QFile::rename(written, target);
    }
    if (!success)
        QFile::remove(written);
    int pages = 0;
    if (success) {
        QPdfDocument result;
        if (result.load(target) == QPdfDocument::Error::None)
            pages = result.pageCount();
    }
    report(success, target, pages, tr("the file could not be written"));
    emit printed(success);
}

void EnginePrinter::finishDocument(bool success)
{
    // The job is over; the object goes once its signal has returned.
    m_documentPages = m_documentPrint->pageCount();
    m_documentPrint.release()->deleteLater();
    m_printer.reset();
    if (!m_pdfTarget.isEmpty()) {
        finishPdf(partialName(m_pdfTarget), success);
        return;
    }
    report(success, QString(), m_documentPages);
    emit printed(success);
}

void EnginePrinter::report(bool success, const QString &target, int pages, const QString &why)
{
    if (!success) {
        emit reported(why.isEmpty() ? tr("Printing failed: the printer %1 did not take the job").arg(m_printerName)
                                    : tr("Printing failed: %1").arg(why));
        return;
    }
    const QString count = pages == 1 ? tr("1 page") : pages > 1 ? tr("%1 pages").arg(pages) : tr("the page");
    if (!target.isEmpty())
        emit reported(tr("Printed %1 to %2").arg(count, QFileInfo(target).fileName()));
    else
        emit reported(tr("Sent %1 to printer %2").arg(count, m_printerName));
}
