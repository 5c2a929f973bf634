#pragma once

#include "platform/textsize.h"

#include <QObject>

#include <memory>

class CommandHost;
class ProgramSettings;
class QActionGroup;
class QMenu;
class QMenuBar;

// The Page menu, added at the end of the menu bar: finding text in the active browser
// window's page, its print preview, and the size of text in every page. The find keys
// (Ctrl+F, F3, Shift+F3) belong to each browser window, so that they work wherever the
// focus is in it; the menu shows them beside its items. A text size chosen is kept in the program's
// settings; the active window's page takes it at once, every other page at its next
// navigation, so that no page the user is reading elsewhere moves under their eyes.
class PageMenu : public QObject
{
    Q_OBJECT
public:
    PageMenu(CommandHost &host, QMenuBar &menuBar, QObject *parent = nullptr);
    ~PageMenu() override;

    QMenu *menu() const { return m_menu; }

signals:
    // The choice could not be written to the settings file.
    void notKept(const QString &reason);

private:
    void enableItems();
    void chooseTextSize(TextSize::Level level);

    CommandHost &m_host;
    std::unique_ptr<ProgramSettings> m_settings;
    QMenu *m_menu;
    QMenu *m_textSize;
    QActionGroup *m_textSizes;
};
