/*
 * Converts between twips and pixels, each axis at the primary screen's logical DPI, which is asked
 * anew at every call. Pixels are rounded to the nearest whole number; the way back keeps
 * fractions.
 */
#include "twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace {
constexpr double TwipsPerInch = 1440.0;

QSizeF logicalDpi()
{
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        return {screen->logicalDotsPerInchX(), screen->logicalDotsPerInchY()};
    // Without a screen, 15 twips make a pixel (1440 / 96).
    return {96.0, 96.0};
}
} // namespace

namespace Twips {

// At 96 DPI, 7185 twips become 7185 * 96 / 1440 = 479 pixels.
int toPixelsX(double twips) { return int(std::lround(twips * logicalDpi().width() / TwipsPerInch)); }
int toPixelsY(double twips) { return int(std::lround(twips * logicalDpi().height() / TwipsPerInch)); }
double fromPixelsX(int pixels) { return pixels * TwipsPerInch / logicalDpi().width(); }
double fromPixelsY(int pixels) { return pixels * TwipsPerInch / logicalDpi().height(); }

QRect toPixels(double left, double top, double width, double height)
{
    return {toPixelsX(left), toPixelsY(top), toPixelsX(width), toPixelsY(height)};
}

QSize toPixels(double width, double height) { return {toPixelsX(width), toPixelsY(height)}; }

} // namespace Twips
