#pragma once

// How pages reach the screen. Where OpenGL is drawn by the processor, the engine already
// composites its pages in software; Qt composing the window through OpenGL on top of that
// would redraw the whole window, page included, for every small repaint of a widget beside
// the page (the status bar's clock, a text cursor). There pages are shown as images and
// widgets repaint alone. A choice the user made for Qt Quick (QT_QUICK_BACKEND,
// QSG_RHI_BACKEND) holds.
namespace EngineRendering {

// Chooses once, before the first page or view exists.
void choose();

} // namespace EngineRendering
