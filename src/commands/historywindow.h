#pragma once

#include <QWidget>

class BrowsingHistory;
class CommandHost;
class MainFrame;
class QLineEdit;
class QPushButton;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

// The History window: the visits kept, newest first, grouped by day (Today, Yesterday,
// then dates). The search box filters by address and title as the user types. A visit
// opens in the active browser window (a new one when there is none) or in a new window;
// visits or whole days can be deleted, and the whole history cleared after a question.
// A top-level window of its own, as desktop browsers show their history library.
class HistoryWindow : public QWidget
{
    Q_OBJECT
public:
    // At most this many visits are listed; the search finds older ones.
    static constexpr int ListedVisits = 2000;

    HistoryWindow(BrowsingHistory &history, CommandHost &host, MainFrame &frame, QWidget *parent = nullptr);

    QLineEdit *searchBox() const { return m_search; }
    QTreeWidget *list() const { return m_list; }
    // Lists the visits again from the history (the search text applies).
    void refresh();
    // The day's heading: "Today", "Yesterday", else the date written out.
    static QString dayCaption(const QDate &day, const QDate &today);

    void openSelected();
    void openSelectedInNewWindow();
    void deleteSelected();
    // Asks first; clears when the user says yes.
    void clearAll();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString selectedUrl() const;
    void updateButtons();

    BrowsingHistory &m_history;
    CommandHost &m_host;
    MainFrame &m_frame;
    QLineEdit *m_search;
    QTreeWidget *m_list;
    QPushButton *m_open;
    QPushButton *m_openNew;
    QPushButton *m_delete;
    QPushButton *m_clear;
    QTimer *m_refreshSoon;
};
