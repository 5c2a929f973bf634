#pragma once

#include "browser/frmbrowser.h"
#include "testdrives.h"

#include <memory>

// The start of each test of a browser window with the real engine: a private drives folder,
// then the window, 800 x 600 and shown. False when either could not be made.
bool openEngineWindow(std::unique_ptr<TestDrives> &drives, std::unique_ptr<frmBrowser> &window);
// Its end: the window goes before the folder its page files are in.
void closeEngineWindow(std::unique_ptr<TestDrives> &drives, std::unique_ptr<frmBrowser> &window);
