#include "enginefullscreen.h"

#include <QShortcut>
#include <QWebEngineFullScreenRequest>
#include <QWebEnginePage>
#include <QWebEngineView>

EngineFullScreen::EngineFullScreen(QWebEngineView *view) : m_view(view)
{
    connect(m_view->page(), &QWebEnginePage::fullScreenRequested, this, &EngineFullScreen::handleRequest);
}

EngineFullScreen::~EngineFullScreen()
{
    // The page must not outlive its place: it goes back to the window's view first.
    leave();
}

void EngineFullScreen::handleRequest(QWebEngineFullScreenRequest request)
{
    if (!request.toggleOn()) {
        request.accept();
        leave();
        return;
    }
    if (m_fullView) {
        request.accept();
        return;
    }
    m_fullView = new QWebEngineView;
    m_fullView->setObjectName(QStringLiteral("fullScreenView"));
    m_fullView->setAttribute(Qt::WA_DeleteOnClose);
    m_fullView->setWindowTitle(m_view->window()->windowTitle());
    QWebEnginePage *page = m_view->page();
    m_fullView->setPage(page);
    // Escape asks the page to leave full screen; it answers with a request to end it.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), m_fullView);
    connect(escape, &QShortcut::activated, page, [page] { page->triggerAction(QWebEnginePage::ExitFullScreen); });
    // Closed some other way (the window manager): the page comes back and leaves full
    // screen as with Escape.
    m_closed = connect(m_fullView, &QObject::destroyed, this, [this, page] {
        m_view->setPage(page);
        page->triggerAction(QWebEnginePage::ExitFullScreen);
    });
    request.accept();
    m_fullView->showFullScreen();
}

void EngineFullScreen::leave()
{
    if (!m_fullView)
        return;
    QWebEngineView *fullView = m_fullView;
    m_fullView = nullptr;
    QWebEnginePage *page = fullView->page();
    disconnect(m_closed);
    m_view->setPage(page);
    fullView->hide();
    fullView->deleteLater();
    m_view->setFocus(Qt::OtherFocusReason);
}
