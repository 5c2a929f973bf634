#pragma once

#include "favoritepage.h"

#include <QObject>
#include <QString>

#include <functional>

class BrowsingHistory;
class QComboBox;
class QListWidget;

// Suggestions under the address box as the user types: pages of the history and the
// favorites whose address or title holds the text, best first, at most MaximumShown.
// While they show, Up and Down move through them, Enter on one chooses it, Escape hides
// them; a click chooses too. Enter with none selected hides them and leaves the key to the
// box, so the typed text is sent as it always was. With the list hidden every key is the
// box's own (Up and Down step through its list of addresses).
class AddressSuggestions : public QObject
{
    Q_OBJECT
public:
    static constexpr int MaximumShown = 8;

    // Gives the user's favorite pages; called again each time the box gets the focus.
    using Favorites = std::function<QList<FavoritePage>()>;

    // history may be null (favorites only); favorites may be empty (history only).
    AddressSuggestions(QComboBox &box, BrowsingHistory *history, Favorites favorites, QObject *parent = nullptr);
    ~AddressSuggestions() override;

    struct Suggestion
    {
        QString title;
        QString address;
        bool favorite = false;
    };
    // What would be shown for text, best first.
    QList<Suggestion> find(const QString &text);

    // The list under the box (a window of its own that never takes the focus).
    QListWidget *popup() const { return m_popup; }
    bool isShown() const;
    void hide();

signals:
    // The user chose the suggestion with this address.
    void chosen(const QString &address);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void update(const QString &text);
    void choose(int row);
    void step(int by);

    QComboBox &m_box;
    BrowsingHistory *m_history;
    Favorites m_readFavorites;
    QList<FavoritePage> m_favorites;
    bool m_favoritesRead = false;
    QListWidget *m_popup;
};
