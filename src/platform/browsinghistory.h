#pragma once

#include "historydatabase.h"
#include "historywriter.h"

#include <QObject>

class ProgramSettings;

// The pages the user has seen, kept across runs in $XDG_DATA_HOME/pellisto/history.sqlite
// (else ~/.local/share/pellisto/). Visits are written by a HistoryWriter on its own thread;
// reading (the History window, the address box's suggestions) uses a connection of this
// thread, which WAL lets read while the writer writes. Nothing here ever stops the
// program: a history that cannot be read reads as empty.
class BrowsingHistory : public QObject
{
    Q_OBJECT
public:
    // How many days a visit is kept unless the settings say otherwise.
    static constexpr int DefaultRetentionDays = 90;
    static constexpr int MaximumRetentionDays = 3650;
    static inline const QString RetentionKey = QStringLiteral("historyDays");

    explicit BrowsingHistory(const QString &filePath, int retentionDays = DefaultRetentionDays,
                             QObject *parent = nullptr);
    ~BrowsingHistory() override;

    static QString defaultFilePath();
    // The retention the settings hold: a whole number of days from 1 to MaximumRetentionDays,
    // else DefaultRetentionDays.
    static int retentionDays(const ProgramSettings &settings);

    HistoryWriter &writer() { return *m_writer; }

    QList<HistoryVisit> search(const QString &text, int limit);
    QList<HistoryVisit> visitsBetween(qint64 from, qint64 to, int limit);
    QList<HistoryVisit> suggestions(const QString &text, int limit);

    // The first fault told, kept for a window that comes later; empty when none.
    QString firstNotice() const { return m_firstNotice; }

signals:
    void notice(const QString &text);
    void changed();

private:
    HistoryDatabase *reader();

    HistoryWriter *m_writer;
    HistoryDatabase m_reader;
    bool m_readerStale = true;
    QString m_firstNotice;
};
