#pragma once

#include <QFrame>
#include <QPointer>
#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QToolButton;
class WebBrowser;

// The bar that finds text in a browser window's page: the words to find, where the
// current match stands among all ("3 of 12", or "Not found"), previous and next, match
// case. It finds as the user types; Enter goes to the next match, Shift+Enter to the one
// before; Escape or its close button closes it. Hidden until opened; each window has its
// own.
class FindBar : public QFrame
{
    Q_OBJECT
public:
    explicit FindBar(QWidget *parent = nullptr);

    // The page it searches; null finds nothing.
    void setBrowser(WebBrowser *browser);

    // Shows the bar with its words selected and the focus in them.
    void open();
    // Closes the bar: the page's marks go and the closed signal follows.
    void close();
    // The next or previous match of the words; opens the bar first when it is closed.
    void findNext();
    void findPrevious();
    // A new page is shown: what was found belongs to the last one.
    void pageChanged();

    QString text() const;
    // What the bar says of the last search: "3 of 12", "Not found", "This document cannot
    // be searched" (a PDF document: the engine does not find in its viewer), or nothing.
    QString result() const;
    // The height it takes when shown, for the window's layout.
    int barHeight() const;

    QLineEdit *textBox() const { return m_text; }
    QCheckBox *matchCaseBox() const { return m_matchCase; }

signals:
    // Shown or closed: the window gives the page the room that is left.
    void shownChanged(bool shown);
    // Closed by the user: the window gives the focus back to the page.
    void closed();
    // The answer to a search has arrived and is shown.
    void resultShown(const QString &result);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void find(bool backward);
    void showResult(int current, int count);
    void setResult(const QString &result, bool notFound);

    QPointer<WebBrowser> m_browser;
    QLineEdit *m_text;
    QLabel *m_result;
    QToolButton *m_previous;
    QToolButton *m_next;
    QCheckBox *m_matchCase;
    QToolButton *m_close;
    // Counts the searches, so that the answer to one the user has already moved past is
    // not shown.
    quint64 m_search = 0;
};
