#pragma once

#include <QRect>
#include <QSize>

// Window layouts are given in twips (1/1440 inch); they become pixels at the screen's
// logical DPI.
namespace Twips {
int toPixelsX(double twips);
int toPixelsY(double twips);
double fromPixelsX(int pixels);
double fromPixelsY(int pixels);
QRect toPixels(double left, double top, double width, double height);
QSize toPixels(double width, double height);
} // namespace Twips
