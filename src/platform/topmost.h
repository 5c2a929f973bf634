#pragma once

class QWidget;

namespace Topmost {

// Keeps a top-level window above the others; a child window (an MDI child) is only raised.
void apply(QWidget *window);

} // namespace Topmost
