#pragma once

#include <QLabel>

// The browser window's status line: a one-line label that never cuts its text silently.
// Text wider than the line is drawn with an ellipsis at its end; text() stays the whole
// text, so the tooltip and the name a screen reader reads are whole too.
class StatusLine : public QLabel
{
    Q_OBJECT
public:
    explicit StatusLine(QWidget *parent = nullptr);

    // What is drawn: the text, or its start with an ellipsis when it does not fit.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;
};
