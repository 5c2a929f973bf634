/*
 * Makes and releases a test's drives folder and window; after a failed open the pointers keep what
 * was made, which closeEngineWindow can still release.
 */
#include "enginewindow.h"

bool openEngineWindow(std::unique_ptr<TestDrives> &drives, std::unique_ptr<frmBrowser> &window)
{
    drives = std::make_unique<TestDrives>();
    if (!drives->isValid())
        return false;
    window = std::make_unique<frmBrowser>(nullptr);
    if (!window->browser())
        return false;
    window->resize(800, 600);
    window->show();
    return true;
}

void closeEngineWindow(std::unique_ptr<TestDrives> &drives, std::unique_ptr<frmBrowser> &window)
{
    window.reset();
    drives.reset();
}
