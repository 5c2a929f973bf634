/*
 * Keeps the settings as one JSON object with a version number and a nested object of values. The
 * constructor reads the file into m_values, and the getters answer from that copy without touching
 * the disk again. setValue reads the file once more, merges it into the copy, and writes the whole
 * object back.
 */
#include "programsettings.h"

#include "atomicfile.h"
#include "programfolders.h"
#include "wholefile.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>

#include <cstdio>

namespace {
// A settings file is a few hundred bytes; a larger one is not ours.
constexpr qint64 MaximumSize = 1024 * 1024;
constexpr int Version = 1;
const QString VersionKey = QStringLiteral("version");
const QString ValuesKey = QStringLiteral("settings");

void complain(const QString &path, const QString &why)
{
    std::fprintf(stderr, "pellisto: settings file %s ignored: %s\n", qPrintable(path), qPrintable(why));
}
} // namespace

ProgramSettings::ProgramSettings(const QString &filePath) : m_filePath(filePath)
{
    m_values = readValues(m_filePath);
}

QJsonObject ProgramSettings::readValues(const QString &filePath)
{
    // A missing file gives no message, since nothing has been stored yet; the complaints below are
    // for files that exist.
    if (!QFileInfo::exists(filePath))
        return {};
    const std::optional<QByteArray> bytes = WholeFile::read(filePath, MaximumSize);
    if (!bytes) {
        complain(filePath, QStringLiteral("it cannot be read or is too large"));
        return {};
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(*bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        complain(filePath, QStringLiteral("it is not a settings file"));
        return {};
    }
    const QJsonObject root = document.object();
    // A missing or non-numeric version counts as 0 and is accepted; with Version at 1, a file
    // marked 2 is refused.
    if (root.value(VersionKey).toInt(0) > Version) {
        complain(filePath, QStringLiteral("it was written by a newer version"));
        return {};
    }
    // Gives an empty object when the values are missing or are not an object.
    return root.value(ValuesKey).toObject();
}

QString ProgramSettings::defaultFilePath()
{
    return ProgramFolders::config() + QStringLiteral("/settings.json");
}

bool ProgramSettings::boolValue(const QString &key, bool fallback) const
{
    const QJsonValue stored = m_values.value(key);
    // No conversion takes place: a stored 1 or "true" gives the fallback.
    return stored.isBool() ? stored.toBool() : fallback;
}

QVariant ProgramSettings::value(const QString &key, const QVariant &fallback) const
{
    return m_values.contains(key) ? m_values.value(key).toVariant() : fallback;
}

QString ProgramSettings::setValue(const QString &key, const QVariant &value)
{
    // Other parts of the program keep their own settings in the same file: take what they
    // wrote since this one was read, so that no part's write undoes another's.
    const QJsonObject stored = readValues(m_filePath);
    // For a key in both places the file wins over this copy; keys found only in the copy stay.
    for (auto it = stored.begin(); it != stored.end(); ++it)
        m_values.insert(it.key(), it.value());
    // Must come after the merge, or the old value from the file would replace the new one.
    m_values.insert(key, QJsonValue::fromVariant(value));
    const QString folder = QFileInfo(m_filePath).absolutePath();
    if (!ProgramFolders::makePrivate(folder))
        return QStringLiteral("The folder %1 could not be made").arg(folder);
    QJsonObject root;
    root.insert(VersionKey, Version);
    root.insert(ValuesKey, m_values);
    return AtomicFile::write(m_filePath, QJsonDocument(root).toJson(), AtomicFile::Readers::OwnerOnly);
}
