#pragma once

#include <QObject>
#include <QString>

class QUrl;
class QWebEngineView;

// Page zoom of one view, 50 % to 300 %: Ctrl with plus, minus or 0 and Ctrl with the mouse
// wheel over the page. The factor stays for the view's life and is set again at every
// load, as the engine drops it on some (a page of another site gets a new renderer).
// The zoom the user chooses is also kept for the page's site (host) in the program's
// settings: a page of that site takes it in any view and in later runs, from its next
// navigation on; Ctrl+0 (back to 100 %) forgets it. A site with none kept leaves the
// view's factor as it is.
class EngineZoom : public QObject
{
    Q_OBJECT
public:
    explicit EngineZoom(QWebEngineView *view);
    // Whether a zoom the user chooses is kept for the site (settings file); a private
    // window keeps nothing.
    void setKeepsZoom(bool keeps) { m_keepsZoom = keeps; }

    double factor() const { return m_factor; }

    void zoomIn();
    void zoomOut();
    void reset();
    // A factor kept from before (a window brought back): set without telling the user.
    void restore(double factor);

signals:
    // The user changed the zoom.
    void changed(double factor);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setFactor(double factor);
    void apply();
    // A page of another site: its kept zoom, if any, becomes the view's.
    void siteShown(const QUrl &url);
    bool wheelTurned(int angleDelta);

    QWebEngineView *m_view;
    bool m_keepsZoom = true;
    double m_factor;
    // The site of the page shown; empty for pages of none.
    QString m_host;
    // Wheels with fine steps (touchpads) send parts of a notch; a step needs a whole one.
    int m_wheelAngle = 0;
};
