#include "engineprinter.h"

#include <QDir>
#include <QFile>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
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
    connect(m_view, &QWebEngineView::printFinished, this, &EnginePrinter::finish);
}

EnginePrinter::~EnginePrinter() = default;

std::unique_ptr<QPrinter> EnginePrinter::pdfPrinter()
{
    const QString target = pdfOutputSetting();
    if (target.isEmpty())
        return nullptr;
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    // Written beside the target and moved into place at the end, so a reader never sees
    // half a file.
    printer->setOutputFileName(partialName(target));
    m_pdfTarget = target;
    return printer;
}

bool EnginePrinter::printWithoutDialog()
{
    if (m_printer)
        return false;
    std::unique_ptr<QPrinter> printer = pdfPrinter();
    if (!printer) {
        const QPrinterInfo info = QPrinterInfo::defaultPrinter();
        if (info.isNull())
            return false;
        printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    }
    start(std::move(printer));
    return true;
}

bool EnginePrinter::printWithDialog()
{
    if (m_printer)
        return false;
    std::unique_ptr<QPrinter> printer = pdfPrinter();
    if (!printer) {
        printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        QPrintDialog dialog(printer.get(), m_view);
        if (dialog.exec() != QDialog::Accepted)
            return false;
    }
    start(std::move(printer));
    return true;
}

void EnginePrinter::start(std::unique_ptr<QPrinter> printer)
{
    m_printer = std::move(printer);
    m_view->print(m_printer.get());
}

void EnginePrinter::finish(bool success)
{
    if (!m_printer)
        return;
    const QString written = m_printer->outputFileName();
    m_printer.reset();   // closes the output file
    if (!m_pdfTarget.isEmpty()) {
        const QString target = std::exchange(m_pdfTarget, QString());
        if (success) {
            QFile::remove(target);
            success = QFile::rename(written, target);
        }
        if (!success)
            QFile::remove(written);
    }
    emit printed(success);
}
