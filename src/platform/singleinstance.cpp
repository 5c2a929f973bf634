#include "singleinstance.h"

#include <algorithm>
#include <vector>

namespace {
// Made on first use: the windows' slots are statics of other files, set up in any order.
std::vector<QPointer<QWidget>> &heldWindows()
{
    static std::vector<QPointer<QWidget>> windows;
    return windows;
}
} // namespace

void SingleInstanceBase::hold(QWidget *window)
{
    if (window)
        heldWindows().emplace_back(window);
}

void SingleInstanceBase::letGo(const QWidget *window)
{
    auto &windows = heldWindows();
    windows.erase(std::remove_if(windows.begin(), windows.end(),
                                 [window](const QPointer<QWidget> &held) { return held == window; }),
                  windows.end());
}

void SingleInstanceBase::deleteAll()
{
    auto &windows = heldWindows();
    // A window deleted with another (the help window with the frame) is a null entry by then.
    while (!windows.empty()) {
        const QPointer<QWidget> window = windows.back();
        windows.pop_back();
        delete window.data();
    }
}
