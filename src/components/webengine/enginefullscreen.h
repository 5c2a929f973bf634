#pragma once

#include <QObject>
#include <QPointer>

class QWebEngineFullScreenRequest;
class QWebEngineView;

// A page's own full-screen requests (a video's full-screen button): while the page asks
// for it, a top-level view of its own holds the page over the whole screen; when the
// page ends it, or the user presses Escape, the page goes back to the window's view,
// which was left as it was.
class EngineFullScreen : public QObject
{
    Q_OBJECT
public:
    // view: the window's view, whose page makes the requests. The view must outlive this.
    explicit EngineFullScreen(QWebEngineView *view);
    ~EngineFullScreen() override;

private:
    void handleRequest(QWebEngineFullScreenRequest request);
    void leave();

    QWebEngineView *m_view;
    QPointer<QWebEngineView> m_fullView;
    QMetaObject::Connection m_closed;
};
