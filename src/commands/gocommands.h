#pragma once

#include <QObject>

class CommandHost;

// The Go menu's commands: each acts on the host's active browser window, and does nothing
// to any window when the active child is not a browser window or there is none.
class GoCommands : public QObject
{
    Q_OBJECT
public:
    explicit GoCommands(CommandHost &host, QObject *parent = nullptr);

    void mnugosau_Click();
    void mnugotruoc_Click();
    // Also switches the window's busy timer off and shows the page's name as its caption.
    void mnugostop_Click();
    void mnugonrefresh_Click();
    // Home and Search read the page address file afresh each time.
    void mnugohome_Click();
    void mnugoprintwebpage_Click();
    void mnugosearch_Click();

private:
    CommandHost &m_host;
};
