#pragma once

#include <QJsonObject>
#include <QString>
#include <QVariant>

// The program's own settings (what the user chose beyond the fixed page files), kept in
// one small file under $XDG_CONFIG_HOME/pellisto/ (else ~/.config/pellisto/). Each change
// is written at once, atomically. A file that cannot be read or is not ours is ignored
// with one line on stderr: every setting then has its default.
class ProgramSettings
{
public:
    explicit ProgramSettings(const QString &filePath = defaultFilePath());

    static QString defaultFilePath();
    QString filePath() const { return m_filePath; }

    // The stored value of key, or fallback when there is none of that type.
    bool boolValue(const QString &key, bool fallback) const;
    QVariant value(const QString &key, const QVariant &fallback = {}) const;
    // Stores and writes at once. Returns why it could not be written, empty when it was.
    QString setValue(const QString &key, const QVariant &value);

private:
    static QJsonObject readValues(const QString &filePath);

    QString m_filePath;
    QJsonObject m_values;
};
