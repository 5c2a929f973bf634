#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace WholeFile {

// The whole content of the regular host file at path, or nothing: missing, a folder, a
// device, unreadable, or larger than limit bytes. Never reads more than limit and one
// byte, whatever size the file claims.
std::optional<QByteArray> read(const QString &path, qint64 limit);

} // namespace WholeFile
