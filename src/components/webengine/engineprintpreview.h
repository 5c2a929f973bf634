#pragma once

#include <QByteArray>
#include <QObject>

class QPrinter;
class QPrintPreviewDialog;
class QWebEngineView;

// The print preview of what a view shows: the pages as the printer will take them, with
// the preview's own page set-up (paper, orientation, margins) and its Print, which prints
// the very pages shown. A web page is laid out by the engine; a PDF document is drawn
// from the document itself, as printing does (the engine would lay out its viewer).
class EnginePrintPreview : public QObject
{
    Q_OBJECT
public:
    explicit EnginePrintPreview(QWebEngineView *view);

    // Opens the preview; document holds the bytes of a PDF document shown, else is empty.
    // Returns at once; the preview is a window of its own over the view.
    void open(const QByteArray &document);
    // The preview while it is open, else null.
    QPrintPreviewDialog *dialog() const { return m_dialog; }

private:
    // Draws the pages onto printer, waiting for the engine (or the document) to finish:
    // the preview reads the pages once this returns.
    void paint(QPrinter *printer);

    QWebEngineView *m_view;
    QPrintPreviewDialog *m_dialog = nullptr;
    QByteArray m_document;
    bool m_painting = false;
};
