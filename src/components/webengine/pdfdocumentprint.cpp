/*
 * Runs one print job as a chain of event-loop turns. start() loads the document, and
 * documentStatusChanged() waits for it to be ready, works out the page range and opens the
 * painter. printPage() then draws one page and queues itself for the next, sharing m_page and
 * m_lastPage. Success and failure both end in finish(), whose m_done flag makes later status
 * signals and queued turns do nothing.
 */
#include "pdfdocumentprint.h"

#include <QImage>
#include <QPageLayout>
#include <QPrinter>
#include <QTimer>

#include <algorithm>

namespace {
// A page picture finer than this only makes the job bigger: printers do not show it.
constexpr qreal MaxPictureDpi = 300;
constexpr qreal PointsPerInch = 72;

QPageLayout::Orientation orientationOf(const QSizeF &pageSize)
{
    return pageSize.width() > pageSize.height() ? QPageLayout::Landscape : QPageLayout::Portrait;
}
} // namespace

PdfDocumentPrint::PdfDocumentPrint(const QByteArray &document, QPrinter *printer, QObject *parent)
    : QObject(parent), m_bytes(document), m_printer(printer)
{
    m_buffer.setBuffer(&m_bytes);
    connect(&m_document, &QPdfDocument::statusChanged, this, &PdfDocumentPrint::documentStatusChanged);
}

PdfDocumentPrint::~PdfDocumentPrint()
{
    if (m_painter.isActive())
        m_painter.end();
}

void PdfDocumentPrint::start()
{
    m_buffer.open(QIODevice::ReadOnly);
    m_document.load(&m_buffer);
    // Set only after load(), so a status signalled during that call is ignored and finished()
    // cannot come before start() returns.
    m_started = true;
    // The document may be read at once or later; either way the status says so.
    QTimer::singleShot(0, this, [this] { documentStatusChanged(m_document.status()); });
}

void PdfDocumentPrint::documentStatusChanged(QPdfDocument::Status status)
{
    // The status can arrive both by signal and by the timer; an active painter means the job has
    // already begun.
    if (!m_started || m_done || m_painter.isActive())
        return;
    if (status == QPdfDocument::Status::Error) {
        finish(false);
        return;
    }
    if (status != QPdfDocument::Status::Ready)
        return;
    const int pages = m_document.pageCount();
    const int from = m_printer->fromPage();
    const int to = m_printer->toPage();
    // The printer counts pages from 1, with 0 for no limit; these are zero-based. Pages 3 to 9 of
    // a 5-page document give 2 and 4.
    m_page = from > 0 ? from - 1 : 0;
    m_lastPage = to > 0 ? std::min(to, pages) - 1 : pages - 1;
    if (pages == 0 || m_page > m_lastPage) {
        finish(false);
        return;
    }
    m_printer->setPageOrientation(orientationOf(m_document.pagePointSize(m_page)));
    if (!m_painter.begin(m_printer)) {
        finish(false);
        return;
    }
    QTimer::singleShot(0, this, &PdfDocumentPrint::printPage);
}

void PdfDocumentPrint::printPage()
{
    if (m_done)
        return;
    const QSizeF points = m_document.pagePointSize(m_page);
    const QRect paper(0, 0, m_printer->width(), m_printer->height());
    if (points.isEmpty() || paper.isEmpty()) {
        finish(false);
        return;
    }
    const QSizeF fitted = points.scaled(QSizeF(paper.size()), Qt::KeepAspectRatio);
    // At 1200 dpi the scale is 0.25, so a page fitted to 9600 dots is rendered 2400 wide and
    // stretched by drawImage().
    const qreal pictureScale = std::min(1.0, MaxPictureDpi / m_printer->resolution());
    const QSize pictureSize = (fitted * pictureScale).toSize().expandedTo(QSize(1, 1));
    const QImage picture = m_document.render(m_page, pictureSize);
    if (picture.isNull()) {
        finish(false);
        return;
    }
    const QRectF place(QPointF((paper.width() - fitted.width()) / 2, (paper.height() - fitted.height()) / 2),
                       fitted);
    m_painter.drawImage(place, picture);

    if (m_page == m_lastPage) {
        finish(true);
        return;
    }
    ++m_page;
    // Set before newPage() so that it applies to the page about to start.
    m_printer->setPageOrientation(orientationOf(m_document.pagePointSize(m_page)));
    if (!m_printer->newPage()) {
        finish(false);
        return;
    }
    QTimer::singleShot(0, this, &PdfDocumentPrint::printPage);
}

void PdfDocumentPrint::finish(bool success)
{
    m_done = true;
    if (m_painter.isActive()) {
        // The abort must come while the painter is still active, since end() would complete the
        // job.
        if (!success)
            m_printer->abort();
        const bool ended = m_painter.end();
        success = success && ended && m_printer->printerState() != QPrinter::Error;
    }
    emit finished(success);
}
