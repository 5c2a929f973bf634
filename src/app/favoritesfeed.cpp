/*
 * Remembers the last address and title that the followed browser windows reported and passes them
 * to the add-to-favorites window while it exists. All followed windows share one pair of fields,
 * so the address and the title can come from different windows.
 */
#include "favoritesfeed.h"

#include "browser/frmbrowser.h"
#include "favorites/frminternetshortcut.h"

FavoritesFeed::FavoritesFeed(QObject *parent) : QObject(parent) { }

void FavoritesFeed::follow(frmBrowser &window)
{
    connect(&window, &frmBrowser::pageAddressReported, this, &FavoritesFeed::takeAddress);
    connect(&window, &frmBrowser::pageTitleReported, this, &FavoritesFeed::takeTitle);
    connect(&window, &frmBrowser::addToFavoritesRequested, this, &FavoritesFeed::showWindow);
}

void FavoritesFeed::showWindow()
{
    // An existing window has been given each report by the take methods, so only a new one needs
    // filling.
    if (!frminternetshortcut::existing()) {
        frminternetshortcut *window = frminternetshortcut::instance();
        window->followPageAddress(m_address);
        window->followPageTitle(m_title);
    }
    frminternetshortcut::showWindow();
}

void FavoritesFeed::takeAddress(const QString &address)
{
    m_address = address;
    if (frminternetshortcut *window = frminternetshortcut::existing())
        window->followPageAddress(address);
}

void FavoritesFeed::takeTitle(const QString &title)
{
    m_title = title;
    if (frminternetshortcut *window = frminternetshortcut::existing())
        window->followPageTitle(title);
}
