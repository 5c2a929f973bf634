#include "addresssuggestions.h"

#include "platform/browsinghistory.h"
#include "platform/historydatabase.h"

#include <QAccessible>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>

#include <algorithm>
#include <utility>

namespace {
// The address as typed out: no scheme, no leading www.
QString typedForm(const QString &readableAddress)
{
    QString form = readableAddress;
    const int scheme = form.indexOf(QLatin1String("://"));
    if (scheme > 0)
        form = form.mid(scheme + 3);
    if (form.startsWith(QLatin1String("www.")))
        form = form.mid(4);
    return form;
}

// 0: the address starts with the text; 1: a word of the title does; 2: either holds it
// elsewhere; -1: neither holds it.
int rank(const QString &folded, const QString &title, const QString &address)
{
    const QString readable = HistoryDatabase::folded(HistoryDatabase::readableUrl(address));
    if (typedForm(readable).startsWith(folded) || readable.startsWith(folded))
        return 0;
    const QString foldedTitle = HistoryDatabase::folded(title);
    const int at = foldedTitle.indexOf(folded);
    if (at == 0 || (at > 0 && !foldedTitle.at(at - 1).isLetterOrNumber()))
        return 1;
    if (at > 0 || readable.contains(folded))
        return 2;
    return -1;
}
} // namespace

AddressSuggestions::AddressSuggestions(QComboBox &box, BrowsingHistory *history, Favorites favorites,
                                       QObject *parent)
    : QObject(parent), m_box(box), m_history(history), m_readFavorites(std::move(favorites))
{
    m_popup = new QListWidget;
    m_popup->setObjectName(QStringLiteral("addressSuggestions"));
    m_popup->setAccessibleName(QStringLiteral("Address suggestions"));
    // Shown beside the box without taking the focus from it: the user goes on typing.
    m_popup->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
    m_popup->setAttribute(Qt::WA_ShowWithoutActivating);
    m_popup->setFocusPolicy(Qt::NoFocus);
    m_popup->setUniformItemSizes(true);
    m_popup->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_popup->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_popup->setTextElideMode(Qt::ElideMiddle);
    connect(m_popup, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { choose(m_popup->row(item)); });
    // Only what the user types: the window writing an address into the box suggests nothing.
    if (QLineEdit *field = m_box.lineEdit())
        connect(field, &QLineEdit::textEdited, this, &AddressSuggestions::update);
    // The box has the keyboard focus for its field and hands it the keys; this filter sees
    // them before the box does.
    m_box.installEventFilter(this);
}

AddressSuggestions::~AddressSuggestions() { delete m_popup; }

bool AddressSuggestions::isShown() const { return m_popup->isVisible(); }

void AddressSuggestions::hide()
{
    m_popup->hide();
    m_popup->clear();
}

QList<AddressSuggestions::Suggestion> AddressSuggestions::find(const QString &text)
{
    const QString folded = HistoryDatabase::folded(text.trimmed());
    if (folded.isEmpty())
        return {};
    if (!m_favoritesRead) {
        m_favorites = m_readFavorites ? m_readFavorites() : QList<FavoritePage>();
        m_favoritesRead = true;
    }
    struct Ranked
    {
        int rank;
        int order;
        Suggestion suggestion;
    };
    QList<Ranked> ranked;
    // Favorites before history pages of the same rank: the user chose to keep them.
    for (const FavoritePage &favorite : std::as_const(m_favorites)) {
        const int r = rank(folded, favorite.name, favorite.address);
        if (r >= 0)
            ranked.append({r, int(ranked.size()), {favorite.name, favorite.address, true}});
    }
    if (m_history) {
        // The history gives them most visited first within what it ranks first.
        for (const HistoryVisit &visit : m_history->suggestions(text.trimmed(), MaximumShown * 2)) {
            const int r = rank(folded, visit.title, visit.url);
            ranked.append({r < 0 ? 2 : r, int(ranked.size()), {visit.title, visit.url, false}});
        }
    }
    std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked &a, const Ranked &b) {
        return a.rank != b.rank ? a.rank < b.rank : a.order < b.order;
    });
    QList<Suggestion> found;
    QStringList addresses;
    for (const Ranked &entry : std::as_const(ranked)) {
        if (addresses.contains(entry.suggestion.address))
            continue;
        addresses.append(entry.suggestion.address);
        found.append(entry.suggestion);
        if (found.size() == MaximumShown)
            break;
    }
    return found;
}

void AddressSuggestions::update(const QString &text)
{
    const QList<Suggestion> found = find(text);
    if (found.isEmpty() || !m_box.isVisible()) {
        hide();
        return;
    }
    m_popup->clear();
    for (const Suggestion &suggestion : found) {
        const QString readable = HistoryDatabase::readableUrl(suggestion.address);
        const QString caption = suggestion.title.isEmpty() ? readable : suggestion.title + QStringLiteral("  —  ") + readable;
        auto *item = new QListWidgetItem(caption, m_popup);
        item->setData(Qt::UserRole, suggestion.address);
        item->setToolTip(readable);
        // What a screen reader says of the entry: where it comes from, its title, its address.
        item->setData(Qt::AccessibleTextRole,
                      (suggestion.favorite ? QStringLiteral("Favorite: ") : QStringLiteral("History: "))
                              + (suggestion.title.isEmpty() ? readable : suggestion.title + QStringLiteral(", ") + readable));
    }
    const int rowHeight = qMax(m_popup->sizeHintForRow(0), m_box.fontMetrics().height() + 4);
    m_popup->setFixedSize(m_box.width(), rowHeight * m_popup->count() + 2 * m_popup->frameWidth());
    m_popup->move(m_box.mapToGlobal(QPoint(0, m_box.height())));
    m_popup->setCurrentRow(-1);
    m_popup->show();
}

void AddressSuggestions::choose(int row)
{
    QListWidgetItem *item = m_popup->item(row);
    if (!item)
        return;
    const QString address = item->data(Qt::UserRole).toString();
    hide();
    emit chosen(address);
}

void AddressSuggestions::step(int by)
{
    const int count = m_popup->count();
    int row = m_popup->currentRow() + by;
    // Past either end the selection goes back to what was typed, as in other browsers.
    if (row < -1)
        row = count - 1;
    if (row >= count)
        row = -1;
    m_popup->setCurrentRow(row);
    if (row >= 0) {
        QAccessibleEvent event(m_popup, QAccessible::Focus);
        event.setChild(row);
        QAccessible::updateAccessibility(&event);
    }
}

bool AddressSuggestions::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        if (watched == &m_box && isShown()) {
            const auto *key = static_cast<QKeyEvent *>(event);
            switch (key->key()) {
            case Qt::Key_Down:
                step(1);
                return true;
            case Qt::Key_Up:
                step(-1);
                return true;
            case Qt::Key_Escape:
                hide();
                return true;
            case Qt::Key_Return:
            case Qt::Key_Enter:
                if (m_popup->currentRow() >= 0) {
                    choose(m_popup->currentRow());
                    return true;
                }
                // None chosen: the box sends the typed text as always.
                hide();
                return false;
            default:
                return false;
            }
        }
        return false;
    case QEvent::FocusIn:
        // The favorites may have changed since the box last had the focus.
        m_favoritesRead = false;
        return false;
    case QEvent::FocusOut:
    case QEvent::Hide:
        hide();
        return false;
    default:
        return false;
    }
}
