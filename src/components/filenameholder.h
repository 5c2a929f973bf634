#pragma once

#include <QObject>
#include <QString>

// A file dialog that is never shown: it only carries a path from one step to the next.
class FileNameHolder : public QObject
{
    Q_OBJECT
public:
    explicit FileNameHolder(QObject *parent = nullptr) : QObject(parent) {}

    QString FileName() const { return m_fileName; }
    void setFileName(const QString &fileName) { m_fileName = fileName; }

private:
    QString m_fileName;
};
