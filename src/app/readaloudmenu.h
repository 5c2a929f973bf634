#pragma once

#include <QObject>

#include <memory>

class CommandHost;
class PageReader;
class ProgramSettings;
class QAction;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QMenuBar;
class QtSpeechEngine;
class ReadAloudCommands;

// The Read Aloud menu, added at the end of the menu bar, and the Read Aloud item of a
// page's own menu on a selection. Its items follow the reader: Pause turns to Resume,
// Pause and Stop are enabled only while something is read.
class ReadAloudMenu : public QObject
{
    Q_OBJECT
public:
    ReadAloudMenu(CommandHost &host, QMenuBar &menuBar, QMdiArea &workArea, QObject *parent = nullptr);
    ~ReadAloudMenu() override;

    ReadAloudCommands &commands() const { return *m_commands; }

private:
    void follow();
    void offerOnSelection(QMdiSubWindow *window);

    CommandHost &m_host;
    std::unique_ptr<ProgramSettings> m_settings;
    QtSpeechEngine *m_engine;
    ReadAloudCommands *m_commands;
    QMenu *m_menu;
    QAction *m_read;
    QAction *m_pause;
    QAction *m_stop;
};
