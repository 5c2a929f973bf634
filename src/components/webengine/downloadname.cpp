/*
 * Swaps characters one for one, so the name keeps its length, and falls back to a fixed name when
 * no usable one is left.
 */
#include "downloadname.h"

namespace DownloadName {

QString clean(const QString &given)
{
    QString name;
    name.reserve(given.size());
    for (const QChar c : given) {
        const QChar::Category category = c.category();
        const bool unsafe = category == QChar::Other_Control || category == QChar::Other_Format
                || category == QChar::Separator_Line || category == QChar::Separator_Paragraph
                || c == QLatin1Char('/') || c == QLatin1Char('\\');
        name += unsafe ? QChar(QLatin1Char('_')) : c;
    }
    // Blanks are trimmed for this test alone: " a.txt" keeps its space.
    if (name.trimmed().isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return QStringLiteral("download");
    return name;
}

} // namespace DownloadName
