#pragma once

#include <QObject>
#include <QString>

class frmBrowser;

// Keeps the add-to-favorites window up to date with the page the browser windows last
// reported: the address when a page completes, the title when it changes; the last report
// of any window wins. No window is made for a report: the window is made when the user
// first asks for it, and starts with the last page reported.
class FavoritesFeed : public QObject
{
    Q_OBJECT
public:
    explicit FavoritesFeed(QObject *parent = nullptr);

    // Takes the window's reports and its toolbar's Favorites button.
    void follow(frmBrowser &window);
    // Shows the add-to-favorites window, not modal, making it first with the last page
    // reported; when it is shown already, only brings it to the front.
    void showWindow();

private:
    void takeAddress(const QString &address);
    void takeTitle(const QString &title);

    QString m_address;
    QString m_title;
};
