#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class QAction;
class QPoint;
class QWebEngineView;
struct ReadableText;

// What reading aloud needs of a view: the text to read, taken by a script in the program's
// isolated world, and the page menu's items for a selection.
class EnginePageText : public QObject
{
    Q_OBJECT
public:
    // Takes over the view's page menu; lives as a child of the view.
    explicit EnginePageText(QWebEngineView *view);

    // See WebBrowser::readableText.
    bool readableText(int first, std::function<void(const ReadableText &)> answer);
    void setSelectionMenuActions(const QList<QAction *> &actions);

private:
    void showPageMenu(const QPoint &position);

    QWebEngineView *m_view;
    // Owned by whoever offers them; one may go before the view.
    QList<QPointer<QAction>> m_selectionActions;
};
