#pragma once

#include "clearbrowsingdata.h"

#include <QDialog>

class BrowsingHistory;
class QCheckBox;
class QComboBox;
class QListWidget;
class QPushButton;

// History > Clear Browsing Data: the time range and what to remove, with a plain word on
// what the engine can only remove whole or at the next start; and the sites that keep
// cookies, each of which can be removed alone.
class ClearBrowsingDataWindow : public QDialog
{
    Q_OBJECT
public:
    // history may be null (the kind is then not offered). frame holds the closed windows.
    ClearBrowsingDataWindow(BrowsingHistory *history, QWidget &frame);

    // Removes what is chosen now, as the Clear button does.
    ClearBrowsingData::Outcome clearChosen();

    // The list of sites that keep cookies, read again from the engine.
    void refreshSites();
    // Removes the cookies of the site selected in the list.
    void removeSelectedSite();

signals:
    void cleared(const ClearBrowsingData::Outcome &outcome);

private:
    BrowsingHistory *m_history;
    QWidget &m_frame;
    QComboBox *m_range;
    QCheckBox *m_historyBox;
    QCheckBox *m_cookiesBox;
    QCheckBox *m_cacheBox;
    QCheckBox *m_windowsBox;
    QListWidget *m_sites;
    QPushButton *m_removeSite;
};
