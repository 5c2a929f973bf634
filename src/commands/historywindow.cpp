/*
 * Shows the history as a two-level tree, day rows above visit rows, and opens or deletes what is
 * selected there. refresh() rebuilds the whole tree from a search: at construction, on each edit
 * of the search text and, through a short timer, when the history reports a change. Visit rows
 * carry their address and id as item data and day rows the start of their day; the code tells the
 * two apart by whether an item has a parent. Deletions go to the history's writer and leave the
 * tree at once, ahead of the change signal.
 */
#include "historywindow.h"

#include "commandhost.h"

#include "browser/frmbrowser.h"
#include "browser/mainframe.h"
#include "platform/browsinghistory.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// All three are stored on the Caption column: UrlRole and IdRole on visit rows, DayStartRole on
// day rows. Asked of the other kind of row, they give an invalid value, which reads as an empty
// string or 0.
enum Role { UrlRole = Qt::UserRole, IdRole, DayStartRole };
constexpr int Caption = 0;
constexpr int Address = 1;
constexpr int Time = 2;
} // namespace

HistoryWindow::HistoryWindow(BrowsingHistory &history, CommandHost &host, MainFrame &frame, QWidget *parent)
    : QWidget(parent, Qt::Window), m_history(history), m_host(host), m_frame(frame)
{
    setObjectName(QStringLiteral("historyWindow"));
    setWindowTitle(QStringLiteral("History"));
    resize(720, 480);

    auto *label = new QLabel(QStringLiteral("&Search:"), this);
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("historySearch"));
    m_search->setAccessibleName(QStringLiteral("Search history"));
    m_search->setPlaceholderText(QStringLiteral("Part of an address or a title"));
    m_search->setClearButtonEnabled(true);
    label->setBuddy(m_search);

    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("historyList"));
    m_list->setAccessibleName(QStringLiteral("Visited pages"));
    m_list->setHeaderLabels({QStringLiteral("Title"), QStringLiteral("Address"), QStringLiteral("Time")});
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setUniformRowHeights(true);
    m_list->header()->setStretchLastSection(false);
    m_list->header()->setSectionResizeMode(Caption, QHeaderView::Stretch);
    m_list->header()->setSectionResizeMode(Address, QHeaderView::Stretch);
    // eventFilter() gets the keys of both widgets before they do, which is how Delete, Down and
    // Enter gain their meanings here.
    m_list->installEventFilter(this);
    m_search->installEventFilter(this);

    m_open = new QPushButton(QStringLiteral("&Open"), this);
    m_open->setObjectName(QStringLiteral("historyOpen"));
    m_openNew = new QPushButton(QStringLiteral("Open in &New Window"), this);
    m_openNew->setObjectName(QStringLiteral("historyOpenNew"));
    m_delete = new QPushButton(QStringLiteral("&Delete"), this);
    m_delete->setObjectName(QStringLiteral("historyDelete"));
    m_clear = new QPushButton(QStringLiteral("&Clear History..."), this);
    m_clear->setObjectName(QStringLiteral("historyClear"));

    auto *searchRow = new QHBoxLayout;
    searchRow->addWidget(label);
    searchRow->addWidget(m_search);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_open);
    buttons->addWidget(m_openNew);
    buttons->addWidget(m_delete);
    buttons->addStretch();
    buttons->addWidget(m_clear);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(searchRow);
    layout->addWidget(m_list);
    layout->addLayout(buttons);

    // Starting a running timer restarts its wait, so a burst of changes costs one rebuild: changes
    // at 0, 40 and 90 ms refresh the list once, at about 190 ms.
    m_refreshSoon = new QTimer(this);
    m_refreshSoon->setSingleShot(true);
    m_refreshSoon->setInterval(100);
    connect(m_refreshSoon, &QTimer::timeout, this, &HistoryWindow::refresh);
    // Each key filters at once: a search of the whole history takes milliseconds.
    connect(m_search, &QLineEdit::textChanged, this, &HistoryWindow::refresh);
    // New visits and the writer's deletions show without the user asking.
    connect(&m_history, &BrowsingHistory::changed, m_refreshSoon, qOverload<>(&QTimer::start));
    connect(m_list, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem *item) {
        if (item && item->parent())
            openSelected();
    });
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &HistoryWindow::updateButtons);
    connect(m_open, &QPushButton::clicked, this, &HistoryWindow::openSelected);
    connect(m_openNew, &QPushButton::clicked, this, &HistoryWindow::openSelectedInNewWindow);
    connect(m_delete, &QPushButton::clicked, this, &HistoryWindow::deleteSelected);
    connect(m_clear, &QPushButton::clicked, this, &HistoryWindow::clearAll);
    refresh();
}

QString HistoryWindow::dayCaption(const QDate &day, const QDate &today)
{
    if (day == today)
        return QStringLiteral("Today");
    // Calendar arithmetic crosses month ends: with today 1 March 2024, 29 February 2024 is
    // "Yesterday".
    if (day == today.addDays(-1))
        return QStringLiteral("Yesterday");
    return QLocale().toString(day, QLocale::LongFormat);
}

void HistoryWindow::refresh()
{
    // Blanks alone count as no search. deleteSelected() trims the text the same way to decide
    // whether a day row stands for the whole day or only for its matches.
    const QString text = m_search->text().trimmed();
    const QList<HistoryVisit> visits = m_history.search(text, ListedVisits);
    // What was selected stays selected when it is still there.
    QList<qint64> selected;
    // Must be read before clear() deletes the items. A day row has no id, so a selected day does
    // not stay selected over a rebuild.
    for (QTreeWidgetItem *item : m_list->selectedItems())
        selected.append(item->data(Caption, IdRole).toLongLong());

    m_list->clear();
    // Read once, so that the headings of one listing agree even if midnight passes meanwhile.
    const QDate today = QDate::currentDate();
    QTreeWidgetItem *day = nullptr;
    QDate dayDate;
    for (const HistoryVisit &visit : visits) {
        const QDateTime at = QDateTime::fromMSecsSinceEpoch(visit.visited);
        // A new day row starts whenever the local date differs from the previous visit's. This
        // relies on the search giving visits in time order; out of order, one date would get
        // several headings.
        if (!day || at.date() != dayDate) {
            dayDate = at.date();
            day = new QTreeWidgetItem(m_list, {dayCaption(dayDate, today)});
            day->setData(Caption, DayStartRole, QDateTime(dayDate, QTime(0, 0)).toMSecsSinceEpoch());
            day->setFirstColumnSpanned(true);
            day->setExpanded(true);
        }
        const QString readable = HistoryDatabase::readableUrl(visit.url);
        auto *item = new QTreeWidgetItem(day, {visit.title.isEmpty() ? readable : visit.title, readable,
                                               QLocale().toString(at.time(), QLocale::ShortFormat)});
        // The stored address, not the readable form shown in the column, is what gets navigated
        // to.
        item->setData(Caption, UrlRole, visit.url);
        item->setData(Caption, IdRole, visit.id);
        item->setToolTip(Caption, item->text(Caption));
        if (selected.contains(visit.id))
            item->setSelected(true);
    }
    updateButtons();
}

// Takes the first visit among the selected items, passing over day rows; failing that, the current
// item if it is a visit. An empty result means there is nothing to open, and both open methods
// then return.
QString HistoryWindow::selectedUrl() const
{
    const QList<QTreeWidgetItem *> items = m_list->selectedItems();
    for (QTreeWidgetItem *item : items) {
        if (item->parent())
            return item->data(Caption, UrlRole).toString();
    }
    QTreeWidgetItem *current = m_list->currentItem();
    return current && current->parent() ? current->data(Caption, UrlRole).toString() : QString();
}

void HistoryWindow::updateButtons()
{
    bool visit = false;
    for (QTreeWidgetItem *item : m_list->selectedItems())
        visit = visit || item->parent();
    m_open->setEnabled(visit);
    m_openNew->setEnabled(visit);
    m_delete->setEnabled(!m_list->selectedItems().isEmpty());
}

void HistoryWindow::openSelected()
{
    const QString url = selectedUrl();
    if (url.isEmpty())
        return;
    frmBrowser *window = m_host.activeBrowser();
    if (!window)
        window = m_frame.newPageWindow();
    if (window)
        window->navigationRequest(url, frmBrowser::WriteAddressBox);
}

void HistoryWindow::openSelectedInNewWindow()
{
    const QString url = selectedUrl();
    if (url.isEmpty())
        return;
    if (frmBrowser *window = m_frame.newPageWindow())
        window->navigationRequest(url, frmBrowser::WriteAddressBox);
}

void HistoryWindow::deleteSelected()
{
    QList<qint64> ids;
    for (QTreeWidgetItem *item : m_list->selectedItems()) {
        if (item->parent()) {
            // A visit whose day is selected too is left to the day's own removal below, so it is
            // not also asked for by id.
            if (!item->parent()->isSelected())
                ids.append(item->data(Caption, IdRole).toLongLong());
            continue;
        }
        if (!m_search->text().trimmed().isEmpty()) {
            // While searching, a day holds only what matched: only that goes.
            for (int i = 0; i < item->childCount(); ++i)
                ids.append(item->child(i)->data(Caption, IdRole).toLongLong());
            continue;
        }
        // With no search, the day goes by its time range, not by its rows, so visits that the
        // ListedVisits limit kept off the list go too. addDays(1) steps to the same local time on
        // the next date, so a day of 23 or 25 hours at a clock change is covered in full, where
        // adding 24 hours would miss its end.
        const QDateTime start = QDateTime::fromMSecsSinceEpoch(item->data(Caption, DayStartRole).toLongLong());
        m_history.writer().removeBetween(start.toMSecsSinceEpoch(), start.addDays(1).toMSecsSinceEpoch());
    }
    if (!ids.isEmpty())
        m_history.writer().remove(ids);
    // Gone from the list at once; the writer's change lists the rest again.
    qDeleteAll(m_list->selectedItems());
    // Days left without visits go as well. Counting down keeps the remaining indexes right while
    // rows are deleted.
    for (int i = m_list->topLevelItemCount() - 1; i >= 0; --i) {
        if (m_list->topLevelItem(i)->childCount() == 0)
            delete m_list->topLevelItem(i);
    }
    updateButtons();
}

void HistoryWindow::clearAll()
{
    auto *question = new QMessageBox(QMessageBox::Question, QStringLiteral("Clear History"),
                                     QStringLiteral("Remove every page from the history? This cannot be undone."),
                                     QMessageBox::Yes | QMessageBox::No, this);
    question->setObjectName(QStringLiteral("clearHistoryQuestion"));
    question->setAttribute(Qt::WA_DeleteOnClose);
    question->setDefaultButton(QMessageBox::No);
    // open() below does not block, so clearAll() returns before the user answers and the clearing
    // happens here. With this window as the context, the handler is dropped if the window is
    // destroyed first.
    connect(question, &QMessageBox::finished, this, [this](int answer) {
        if (answer != QMessageBox::Yes)
            return;
        m_history.writer().clear();
        m_list->clear();
        updateButtons();
    });
    question->open();
}

bool HistoryWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (watched == m_list && key->key() == Qt::Key_Delete) {
            deleteSelected();
            return true;
        }
        // Down from the search box goes into the list, as in a file dialog.
        if (watched == m_search && key->key() == Qt::Key_Down && m_list->topLevelItemCount() > 0) {
            m_list->setFocus();
            // An item that is already current stays so, and the user returns to the same place.
            // Otherwise the first visit is chosen in preference to its day heading.
            if (!m_list->currentItem())
                m_list->setCurrentItem(m_list->topLevelItem(0)->childCount() ? m_list->topLevelItem(0)->child(0)
                                                                              : m_list->topLevelItem(0));
            return true;
        }
        if (watched == m_search && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            // Enter opens the first visit listed, the newest match. The list already fits the
            // text, since each edit refreshes it directly and not through the timer. Making the
            // item current also selects it, and that is where openSelected() looks. With an empty
            // list the key is still consumed.
            if (m_list->topLevelItemCount() > 0 && m_list->topLevelItem(0)->childCount() > 0) {
                m_list->setCurrentItem(m_list->topLevelItem(0)->child(0));
                openSelected();
            }
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
