#include "historystream.h"

#include <QDataStream>
#include <QIODevice>
#include <QList>
#include <QString>
#include <QUrl>

namespace HistoryStream {

namespace {
constexpr int FirstVersion = 3;
constexpr int IconVersion = 4;
// More entries than any engine keeps (Chromium keeps 50): a larger count is not a history.
constexpr int MaximumEntries = 10000;

struct Entry
{
    QUrl address;
    QString title;
    QByteArray pageState;
    qint32 transition = 0;
    bool postData = false;
    QUrl referrer;
    qint32 referrerPolicy = 0;
    QUrl originalAddress;
    bool userAgentOverridden = false;
    qint64 time = 0;
    int httpStatus = 0;
    QUrl icon;
};
} // namespace

QByteArray withoutFormData(const QByteArray &state)
{
    QDataStream in(state);
    int version = 0;
    int count = 0;
    int current = 0;
    in >> version >> count >> current;
    if (in.status() != QDataStream::Ok || version < FirstVersion || version > IconVersion || count < 0
        || count > MaximumEntries || current < 0 || current >= count)
        return {};

    QList<Entry> kept;
    int keptCurrent = -1;
    for (int i = 0; i < count; ++i) {
        Entry entry;
        in >> entry.address >> entry.title >> entry.pageState >> entry.transition >> entry.postData
                >> entry.referrer >> entry.referrerPolicy >> entry.originalAddress >> entry.userAgentOverridden
                >> entry.time >> entry.httpStatus;
        if (version >= IconVersion)
            in >> entry.icon;
        if (in.status() != QDataStream::Ok)
            return {};
        if (entry.postData) {
            // The page shown came from a form: no history is kept, and the window comes
            // back by its address alone.
            if (i == current)
                return {};
            continue;
        }
        if (i == current)
            keptCurrent = int(kept.size());
        kept.append(entry);
    }
    // Anything after the last entry is not the engine's.
    if (!in.atEnd())
        return {};

    QByteArray result;
    QDataStream out(&result, QIODevice::WriteOnly);
    out << version << int(kept.size()) << keptCurrent;
    for (const Entry &entry : std::as_const(kept)) {
        out << entry.address << entry.title << entry.pageState << entry.transition << entry.postData
            << entry.referrer << entry.referrerPolicy << entry.originalAddress << entry.userAgentOverridden
            << entry.time << entry.httpStatus;
        if (version >= IconVersion)
            out << entry.icon;
    }
    return result;
}

} // namespace HistoryStream
