/*
 * Shows the printable pages of a view in a dialog and draws them whenever the dialog asks. open
 * keeps the document bytes and creates the dialog with its printer; paintRequested then leads to
 * paint, which blocks in a local event loop until the asynchronous print job reports its end.
 * Non-empty bytes are drawn as a PDF document, otherwise the view prints itself.
 */
#include "engineprintpreview.h"

#include "pdfdocumentprint.h"

#include <QEventLoop>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QWebEngineView>

EnginePrintPreview::EnginePrintPreview(QWebEngineView *view) : QObject(view), m_view(view) { }

void EnginePrintPreview::open(const QByteArray &document)
{
    // While a preview is open, a further call only brings it forward, and the document passed with
    // it is not taken over.
    if (m_dialog) {
        m_dialog->raise();
        m_dialog->activateWindow();
        return;
    }
    m_document = document;
    auto *printer = new QPrinter(QPrinter::HighResolution);
    m_dialog = new QPrintPreviewDialog(printer, m_view->window());
    m_dialog->setObjectName(QStringLiteral("printPreview"));
    m_dialog->setWindowTitle(tr("Print Preview"));
    // Closing must delete the dialog: its destroyed signal resets m_dialog, without which the next
    // open would only raise the closed one.
    m_dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The printer goes with the preview that draws on it.
    connect(m_dialog, &QObject::destroyed, this, [this, printer] {
        m_dialog = nullptr;
        delete printer;
    });
    connect(m_dialog, &QPrintPreviewDialog::paintRequested, this, &EnginePrintPreview::paint);
    m_dialog->resize(m_view->window()->size() * 0.9);
    m_dialog->open();
}

void EnginePrintPreview::paint(QPrinter *printer)
{
    // The preview asks again when its set-up changes; a request while one is drawn waits
    // for nothing: the page being drawn is the engine's one job.
    if (m_painting)
        return;
    m_painting = true;
    bool success = false;
    QEventLoop loop;
    if (!m_document.isEmpty()) {
        PdfDocumentPrint print(m_document, printer);
        connect(&print, &PdfDocumentPrint::finished, &loop, [&](bool ok) {
            success = ok;
            loop.quit();
        });
        print.start();
        loop.exec();
    } else {
        // Connected before print starts, so the end cannot be missed and leave the loop waiting.
        const QMetaObject::Connection finished = connect(m_view, &QWebEngineView::printFinished, &loop,
                                                         [&](bool ok) {
                                                             success = ok;
                                                             loop.quit();
                                                         });
        m_view->print(printer);
        loop.exec();
        disconnect(finished);
    }
    // A failed job leaves a page with this message in the preview.
    if (!success) {
        QPainter painter;
        if (painter.begin(printer)) {
            painter.drawText(painter.viewport(), Qt::AlignCenter | Qt::TextWordWrap,
                             tr("The pages could not be laid out for printing."));
            painter.end();
        }
    }
    m_painting = false;
}
