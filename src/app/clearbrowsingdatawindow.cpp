/*
 * Builds the dialog and passes its choices on to ClearBrowsingData::clear(). The Clear button runs
 * clearChosen(), hands the outcome to listeners through cleared() and closes the dialog. The list
 * of cookie sites works apart from that: removeSelectedSite() acts on the engine at once and drops
 * just the one row, while refreshSites() reads the whole list again.
 */
#include "clearbrowsingdatawindow.h"

#include "closedwindows.h"

#include "components/webbrowserfactory.h"
#include "platform/sessionfolder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

// The history is not owned and has to outlive the dialog. The frame is both the parent and the
// object that clearChosen() searches for the closed windows.
ClearBrowsingDataWindow::ClearBrowsingDataWindow(BrowsingHistory *history, QWidget &frame)
    : QDialog(&frame), m_history(history), m_frame(frame)
{
    setObjectName(QStringLiteral("clearBrowsingDataWindow"));
    setWindowTitle(QStringLiteral("Clear Browsing Data"));

    m_range = new QComboBox(this);
    m_range->setObjectName(QStringLiteral("clearRange"));
    // Each entry carries its Range as data, and clearChosen() reads that, so the entries can be
    // reordered or reworded freely.
    m_range->addItem(QStringLiteral("The last hour"), int(ClearBrowsingData::Range::LastHour));
    m_range->addItem(QStringLiteral("Today"), int(ClearBrowsingData::Range::Today));
    m_range->addItem(QStringLiteral("Everything"), int(ClearBrowsingData::Range::Everything));
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("&Time range:"), m_range);

    m_historyBox = new QCheckBox(QStringLiteral("&Browsing history"), this);
    m_historyBox->setObjectName(QStringLiteral("clearHistory"));
    // Unticked as well as disabled: clearChosen() looks only at the tick, so a ticked but disabled
    // box would still ask for the history.
    m_historyBox->setChecked(history != nullptr);
    m_historyBox->setEnabled(history != nullptr);
    m_cookiesBox = new QCheckBox(QStringLiteral("&Cookies and site data (signs you out of websites)"), this);
    m_cookiesBox->setObjectName(QStringLiteral("clearCookies"));
    m_cacheBox = new QCheckBox(QStringLiteral("Cached &pages and pictures"), this);
    m_cacheBox->setObjectName(QStringLiteral("clearCache"));
    m_cacheBox->setChecked(true);
    m_windowsBox = new QCheckBox(QStringLiteral("&Closed windows and the windows of earlier runs"), this);
    m_windowsBox->setObjectName(QStringLiteral("clearWindows"));

    auto *note = new QLabel(QStringLiteral(
            "Cookies, site data and cached pages are removed whatever the time range: the web engine does "
            "not keep when they were stored. Cookies go at once; cached pages and what sites stored besides "
            "go when Pellisto next starts. Private windows keep nothing to clear."), this);
    note->setObjectName(QStringLiteral("clearNote"));
    note->setWordWrap(true);

    auto *sitesLabel = new QLabel(QStringLiteral("&Sites that keep cookies:"), this);
    m_sites = new QListWidget(this);
    m_sites->setObjectName(QStringLiteral("cookieSites"));
    // The buddy lets the label's Alt+S key move the focus to the list.
    sitesLabel->setBuddy(m_sites);
    m_removeSite = new QPushButton(QStringLiteral("&Remove This Site's Cookies"), this);
    m_removeSite->setObjectName(QStringLiteral("removeSiteCookies"));
    connect(m_removeSite, &QPushButton::clicked, this, &ClearBrowsingDataWindow::removeSelectedSite);
    // The row is -1 when no site is current, which turns the button off.
    connect(m_sites, &QListWidget::currentRowChanged, this, [this](int row) { m_removeSite->setEnabled(row >= 0); });

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *clear = buttons->addButton(QStringLiteral("C&lear"), QDialogButtonBox::AcceptRole);
    clear->setObjectName(QStringLiteral("clearNow"));
    buttons->addButton(QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        // The removal is finished and directly connected listeners have the outcome before
        // accept() closes the dialog.
        emit cleared(clearChosen());
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    for (QWidget *box : {static_cast<QWidget *>(m_historyBox), static_cast<QWidget *>(m_cookiesBox),
                         static_cast<QWidget *>(m_cacheBox), static_cast<QWidget *>(m_windowsBox)})
        layout->addWidget(box);
    layout->addWidget(note);
    layout->addWidget(sitesLabel);
    layout->addWidget(m_sites);
    layout->addWidget(m_removeSite);
    layout->addWidget(buttons);
    // Comes last because it uses both the list and the remove button.
    refreshSites();
}

void ClearBrowsingDataWindow::refreshSites()
{
    m_sites->clear();
    for (const auto &[site, count] : WebBrowserFactory::cookieSites()) {
        // Giving the list as parent both appends the item and makes the list its owner.
        auto *item = new QListWidgetItem(count == 1 ? QStringLiteral("%1 (1 cookie)").arg(site)
                                                    : QStringLiteral("%1 (%2 cookies)").arg(site).arg(count),
                                         m_sites);
        // The label also holds the count, so the bare site is kept beside it: "example.org (3
        // cookies)" carries "example.org", which is what removeSelectedSite() sends to the engine.
        item->setData(Qt::UserRole, site);
    }
    // Set directly, since no signal comes if the current row was -1 before and still is.
    m_removeSite->setEnabled(m_sites->currentRow() >= 0);
}

void ClearBrowsingDataWindow::removeSelectedSite()
{
    // The method is public, so it can be called with no site selected, when the button would be
    // disabled.
    QListWidgetItem *item = m_sites->currentItem();
    if (!item)
        return;
    // The site has to be read before the item is deleted on the next line.
    WebBrowserFactory::removeSiteCookies(item->data(Qt::UserRole).toString());
    // Deleting an item also takes it out of its list. When it was the only one the current row
    // becomes -1 and the button goes off.
    delete item;
    m_removeSite->setEnabled(m_sites->currentRow() >= 0);
}

ClearBrowsingData::Outcome ClearBrowsingDataWindow::clearChosen()
{
    ClearBrowsingData::Kinds kinds;
    kinds.setFlag(ClearBrowsingData::History, m_historyBox->isChecked());
    kinds.setFlag(ClearBrowsingData::CookiesAndSiteData, m_cookiesBox->isChecked());
    kinds.setFlag(ClearBrowsingData::CachedPages, m_cacheBox->isChecked());
    kinds.setFlag(ClearBrowsingData::Windows, m_windowsBox->isChecked());
    const auto range = ClearBrowsingData::Range(m_range->currentData().toInt());
    // ClosedWindows is made as a child of the frame, so it is found there by type; findChild()
    // gives null when there is none, which clear() accepts.
    return ClearBrowsingData::clear(range, kinds, m_history, m_frame.findChild<ClosedWindows *>(),
                                    SessionFolder::defaultPath());
}
