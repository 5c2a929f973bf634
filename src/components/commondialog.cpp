/*
 * Asks the user for one existing file and remembers the choice. The path and filter that callers
 * set beforehand prepare each new dialog, and an accepted choice becomes the path the next one
 * starts from.
 */
#include "commondialog.h"

#include <QFileDialog>
#include <QFileInfo>

CommonDialog::CommonDialog(QWidget *parent)
    : QObject(parent), m_parent(parent)
{
    setObjectName(QStringLiteral("CMDialog1"));
}

QString CommonDialog::toQtFilter(const QString &windowsFilter)
{
    const QStringList parts = windowsFilter.split(QLatin1Char('|'));
    QStringList filters;
    // Parts are taken two by two, so a description left without a pattern at the end is dropped:
    // "A|*.a|B" gives only "A (*.a)".
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts.at(i + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString &pattern : patterns) {
            pattern = pattern.trimmed();
            // Linux programs rarely have an extension: "all files" means every name.
            if (pattern == QLatin1String("*.*"))
                pattern = QStringLiteral("*");
        }
        // A pattern of spaces alone passes SkipEmptyParts and is empty only once trimmed.
        patterns.removeAll(QString());
        if (patterns.isEmpty())
            continue;
        filters.append(QStringLiteral("%1 (%2)").arg(parts.at(i).trimmed(), patterns.join(QLatin1Char(' '))));
    }
    return filters.join(QStringLiteral(";;"));
}

bool CommonDialog::ShowOpen()
{
    QFileDialog dialog(m_parent);
    dialog.setObjectName(QStringLiteral("CMDialog1Open"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    const QString filter = toQtFilter(m_filter);
    if (!filter.isEmpty())
        dialog.setNameFilter(filter);
    // Without a remembered file, Qt chooses the folder to open in.
    if (!m_fileName.isEmpty()) {
        const QFileInfo info(m_fileName);
        dialog.setDirectory(info.absolutePath());
        dialog.selectFile(info.fileName());
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    m_fileName = dialog.selectedFiles().constFirst();
    return true;
}
