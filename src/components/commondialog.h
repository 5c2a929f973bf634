#pragma once

#include <QObject>
#include <QString>

class QWidget;

// The main window's file dialog: commands set FileName and Filter, then ShowOpen
// lets the user pick a file. Filter uses the Windows form "Desc|pattern|Desc|pattern".
class CommonDialog : public QObject
{
    Q_OBJECT
public:
    explicit CommonDialog(QWidget *parent);

    QString FileName() const { return m_fileName; }
    void setFileName(const QString &fileName) { m_fileName = fileName; }
    QString Filter() const { return m_filter; }
    void setFilter(const QString &filter) { m_filter = filter; }

    // Modal open-file dialog; the first file type is selected. False on cancel, and
    // FileName keeps its value.
    bool ShowOpen();

    // "Programs |*.exe|All Files |*.*" becomes "Programs (*.exe);;All Files (*)".
    static QString toQtFilter(const QString &windowsFilter);

private:
    QWidget *m_parent;
    QString m_fileName;
    QString m_filter;
};
