#include "pageaddressfile.h"

#include "components/rtf/rtfreader.h"
#include "components/rtf/rtfwriter.h"
#include "platform/atomicfile.h"
#include "platform/drivemapping.h"
#include "platform/wholefile.h"

#include <optional>

namespace PageAddressFile {

QString read(const QString &path)
{
    if (path.isEmpty())
        return {};
    const std::optional<QByteArray> content = WholeFile::read(DriveMapping::toHostPath(path), MaxFileSize);
    if (!content)
        return {};
    // Only the text is wanted: the formatting is not built.
    const rtf::ReadResult result =
            rtf::read(std::string_view(content->constData(), std::size_t(content->size())), rtf::ReadMode::PlainText);
    if (!result.ok)
        return {};
    // Not QString::fromStdU16String: that decodes UTF-16 and drops a leading U+FEFF.
    const std::u16string &text = result.document.text;
    return QString(reinterpret_cast<const QChar *>(text.data()), qsizetype(text.size()));
}

QString write(const QString &path, const QString &text)
{
    // A path that maps to no host path is refused by the write as not usable.
    return AtomicFile::write(DriveMapping::toHostPath(path),
                             QByteArray::fromStdString(rtf::write(text.toStdU16String())));
}

} // namespace PageAddressFile
