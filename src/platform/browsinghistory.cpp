/*
 * Keeps one writer and one read connection on the same history file, and passes the writer's
 * signals on to its own listeners. The three queries go through reader(), which opens the
 * connection on first use and again after the writer reports ready; until then they return empty
 * lists.
 */
#include "browsinghistory.h"

#include "programfolders.h"
#include "programsettings.h"

#include <QDir>

// The connection name holds this object's address, so two histories alive at once do not share a
// name.
BrowsingHistory::BrowsingHistory(const QString &filePath, int retentionDays, QObject *parent)
    : QObject(parent), m_writer(new HistoryWriter(filePath, retentionDays, this)),
      m_reader(QStringLiteral("pellisto-history-reader-%1").arg(quintptr(this)))
{
    connect(m_writer, &HistoryWriter::notice, this, [this](const QString &text) {
        // Stored before it is passed on, so a listener that asks firstNotice() already finds it.
        if (m_firstNotice.isEmpty())
            m_firstNotice = text;
        emit notice(text);
    });
    connect(m_writer, &HistoryWriter::changed, this, &BrowsingHistory::changed);
    // A new file (the damaged one moved aside) is read afresh.
    connect(m_writer, &HistoryWriter::ready, this, [this] {
        m_readerStale = true;
        emit changed();
    });
}

// The writer goes first, while the members its signal handlers use still exist.
BrowsingHistory::~BrowsingHistory()
{
    // The writer's thread ends with everything posted written.
    delete m_writer;
}

QString BrowsingHistory::defaultFilePath()
{
    return ProgramFolders::data() + QStringLiteral("/history.sqlite");
}

int BrowsingHistory::retentionDays(const ProgramSettings &settings)
{
    const QVariant stored = settings.value(RetentionKey);
    // A number, as the settings file holds numbers; not text or true that would convert to one.
    const int type = stored.typeId();
    if (type != QMetaType::Double && type != QMetaType::Int && type != QMetaType::LongLong)
        return DefaultRetentionDays;
    const double days = stored.toDouble();
    // 30.5 differs from its whole part 30, so it gives the default, as do 0 and 3651.
    if (days != double(qint64(days)) || days < 1 || days > MaximumRetentionDays)
        return DefaultRetentionDays;
    return int(days);
}

HistoryDatabase *BrowsingHistory::reader()
{
    if (m_writer->state() != HistoryWriter::State::Ready)
        return nullptr;
    if (m_readerStale || !m_reader.isOpen()) {
        // Cleared before the attempt: after a failed open, a later call tries again only while the
        // connection is not open.
        m_readerStale = false;
        if (m_reader.open(m_writer->filePath(), false) != HistoryDatabase::Fault::None)
            return nullptr;
    }
    return &m_reader;
}

QList<HistoryVisit> BrowsingHistory::search(const QString &text, int limit)
{
    HistoryDatabase *db = reader();
    return db ? db->search(text, limit) : QList<HistoryVisit>();
}

QList<HistoryVisit> BrowsingHistory::visitsBetween(qint64 from, qint64 to, int limit)
{
    HistoryDatabase *db = reader();
    return db ? db->visitsBetween(from, to, limit) : QList<HistoryVisit>();
}

QList<HistoryVisit> BrowsingHistory::suggestions(const QString &text, int limit)
{
    HistoryDatabase *db = reader();
    return db ? db->suggestions(text, limit) : QList<HistoryVisit>();
}
