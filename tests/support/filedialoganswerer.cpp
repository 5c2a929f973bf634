#include "filedialoganswerer.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>

FileDialogAnswerer::FileDialogAnswerer(const QString &path) : m_path(path)
{
    connect(&m_timer, &QTimer::timeout, this, [this] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        if (dialog != m_dialog) {
            m_dialog = dialog;
            ++answered;
            nameFilters = dialog->nameFilters();
            selectedNameFilter = dialog->selectedNameFilter();
        }
        if (m_path.isEmpty()) {
            dialog->reject();
            return;
        }
        // Typed into the file name box, as a user would: selectFile leaves that box alone
        // once it has the focus, and Open then has nothing to open.
        if (auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
            name->setText(m_path);
        else
            dialog->selectFile(m_path);
        static_cast<QDialog *>(dialog)->accept(); // QFileDialog::accept: what Open does
    });
    m_timer.start(10);
}
