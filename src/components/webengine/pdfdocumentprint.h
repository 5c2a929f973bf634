#pragma once

#include <QBuffer>
#include <QObject>
#include <QPainter>
#include <QPdfDocument>

class QPrinter;

// Prints a PDF document onto a printer, one page per turn of the event loop so the
// window stays alive through a long document. Pages are drawn as pictures of at most
// 300 dpi, fitted to the paper and turned the way the page is. The printer's page range
// (from the print dialog) is kept.
class PdfDocumentPrint : public QObject
{
    Q_OBJECT
public:
    PdfDocumentPrint(const QByteArray &document, QPrinter *printer, QObject *parent = nullptr);
    // Ends a job still running, so the printer is left with what was drawn so far.
    ~PdfDocumentPrint() override;

    // Reports through finished(), never before start() returns.
    void start();
    // The document's pages, once it has been read.
    int pageCount() const { return m_document.pageCount(); }

signals:
    void finished(bool success);

private:
    void documentStatusChanged(QPdfDocument::Status status);
    void printPage();
    void finish(bool success);

    QByteArray m_bytes;
    QBuffer m_buffer;
    QPdfDocument m_document;
    QPrinter *m_printer;
    QPainter m_painter;
    int m_page = 0;
    int m_lastPage = -1;
    bool m_started = false;
    bool m_done = false;
};
