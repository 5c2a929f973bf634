#pragma once

#include <QObject>
#include <QPageLayout>
#include <QString>

#include <memory>

class EnginePrintPreview;
class PdfDocumentPrint;
class QPrinter;
class QVariant;
class QWebEngineView;

// Prints what a view shows. The engine prints asynchronously, so one print job at a time
// runs per view and its printer lives until the job ends.
//
// A PDF document shown by the engine's viewer is printed from the document itself: the
// engine would print the viewer's toolbar and page thumbnails instead. Each job therefore
// first asks the page what it shows.
//
// "Print to File (PDF)" in the dialog writes the engine's own PDF of a web page, so its
// text stays text (selectable, searchable, small), laid out on the dialog's paper.
// Every job ends with a line for the status line: how many pages went where, or why not.
//
// PELLISTO_PRINT_TO_PDF=<file> (for tests) sends every print job, with or without the
// dialog, to that PDF file instead of a printer. For a web page the file is the engine's
// own PDF of the page, text and all: a job for a printer reaches it as one picture per
// page, which no test could read the page's text from.
class EnginePrinter : public QObject
{
    Q_OBJECT
public:
    explicit EnginePrinter(QWebEngineView *view);
    ~EnginePrinter() override;

    // To the default printer, no dialog. False when there is no default printer or a job
    // is still running.
    bool printWithoutDialog();
    // Lets the user choose a printer first; false when cancelled or busy.
    bool printWithDialog();

    // Shows the pages as they will print, with page set-up, and prints them from there.
    // False while a print job runs.
    bool preview();

    bool isPrinting() const { return m_printer != nullptr || !m_pdfTarget.isEmpty(); }

signals:
    void printed(bool success);
    // Said at the end of each job ("Printed 3 pages to print.pdf", "Sent 2 pages to
    // printer Office", "Printing failed: ...").
    void reported(const QString &text);

private:
    // With the PDF setting: starts the job into the file and returns true.
    bool printToPdfSetting();
    // Starts a job for the printer, or for the test file when there is one.
    void begin(std::unique_ptr<QPrinter> printer, const QString &pdfTarget, const QPageLayout &pdfLayout = {});
    void printShown(const QVariant &document);
    void printDocument(const QByteArray &document);
    void finishPrinter(bool success);
    void finishPdf(const QString &written, bool success);
    void finishDocument(bool success);
    void report(bool success, const QString &target, int pages, const QString &why = {});

    QWebEngineView *m_view;
    EnginePrintPreview *m_preview;
    std::unique_ptr<QPrinter> m_printer;
    QString m_pdfTarget;   // the file a finished PDF job is moved to
    QPageLayout m_pdfLayout;  // its paper; invalid: the default printer's
    QString m_printerName;    // where a printer job went
    int m_documentPages = 0;  // pages of a PDF document being printed
    // Declared after the printer it draws on, so it ends before the printer goes.
    std::unique_ptr<PdfDocumentPrint> m_documentPrint;
};
