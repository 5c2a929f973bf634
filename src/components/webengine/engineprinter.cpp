#include "engineprinter.h"

#include <QFile>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QWebEnginePage>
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
} // namespace

EnginePrinter::EnginePrinter(QWebEngineView *view) : QObject(view), m_view(view)
{
    connect(m_view, &QWebEngineView::printFinished, this, &EnginePrinter::finishPrinter);
    connect(m_view->page(), &QWebEnginePage::pdfPrintingFinished, this, &EnginePrinter::finishPdf);
}

EnginePrinter::~EnginePrinter() = default;

bool EnginePrinter::printToPdfSetting()
{
    const QString target = pdfOutputSetting();
    if (target.isEmpty())
        return false;
    m_pdfTarget = target;
    // Written beside the target and moved into place at the end, so a reader never sees
    // half a file. The page is laid out as for the default printer.
    m_view->page()->printToPdf(partialName(target), QPrinter(QPrinter::HighResolution).pageLayout());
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
    start(std::make_unique<QPrinter>(info, QPrinter::HighResolution));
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
    start(std::move(printer));
    return true;
}

void EnginePrinter::start(std::unique_ptr<QPrinter> printer)
{
    m_printer = std::move(printer);
    m_view->print(m_printer.get());
}

void EnginePrinter::finishPrinter(bool success)
{
    if (!m_printer)
        return;
    m_printer.reset();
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
    emit printed(success);
}
