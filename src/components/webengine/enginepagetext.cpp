/*
 * Serves reading aloud from a web view in two separate ways. readableText() runs a script in the
 * page and turns its result into a ReadableText for the callback, some time after the call has
 * returned. showPageMenu() answers the view's menu signal with the engine's standard menu, adding
 * the actions last given to setSelectionMenuActions() when text is selected.
 */
#include "enginepagetext.h"

#include "pagetextscript.h"

#include "components/readabletext.h"

#include <QAction>
#include <QMenu>
#include <QVariantMap>
#include <QWebEngineContextMenuRequest>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <utility>

EnginePageText::EnginePageText(QWebEngineView *view) : QObject(view), m_view(view)
{
    // The engine's own menu (with the corrections of a misspelled word under the pointer
    // first), with our items appended; the default policy would build it inside the view
    // where nothing can be added.
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_view, &QWidget::customContextMenuRequested, this, &EnginePageText::showPageMenu);
}

bool EnginePageText::readableText(int first, std::function<void(const ReadableText &)> answer)
{
    // False means that answer will not be called; true means only that the script was started.
    if (first < 0 || !answer)
        return false;
    QPointer<EnginePageText> self(this);
    m_view->page()->runJavaScript(
        PageTextScript::call(first), QWebEngineScript::ApplicationWorld,
        [self, answer = std::move(answer)](const QVariant &result) {
            if (!self)
                return;
            // A result that is not a map gives an empty one, so the answer is then total 0, first
            // 0 and no paragraphs.
            const QVariantMap map = result.toMap();
            ReadableText text;
            text.total = qMax(0, map.value(QStringLiteral("total")).toInt());
            text.first = map.value(QStringLiteral("first")).toInt();
            text.paragraphs = map.value(QStringLiteral("paragraphs")).toStringList();
            text.language = map.value(QStringLiteral("language")).toString();
            answer(text);
        });
    return true;
}

void EnginePageText::setSelectionMenuActions(const QList<QAction *> &actions)
{
    m_selectionActions.clear();
    for (QAction *action : actions)
        m_selectionActions.append(action);
}

void EnginePageText::showPageMenu(const QPoint &position)
{
    QMenu *menu = m_view->createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const QWebEngineContextMenuRequest *request = m_view->lastContextMenuRequest();
    // A selection of nothing but white space counts as none.
    if (request && !request->selectedText().trimmed().isEmpty()) {
        bool separated = false;
        for (const QPointer<QAction> &action : std::as_const(m_selectionActions)) {
            if (!action)
                continue;
            // The separator comes before the first action still alive, so none is left dangling
            // when all are gone.
            if (!std::exchange(separated, true))
                menu->addSeparator();
            menu->addAction(action);
        }
    }
    // popup() returns at once, so the menu has to delete itself on closing.
    menu->popup(m_view->mapToGlobal(position));
}

