#include "pagezoom.h"

#include <cmath>
#include <iterator>

namespace {
constexpr double Steps[] = {0.5, 0.67, 0.75, 0.8, 0.9, 1.0, 1.1, 1.25, 1.5, 1.75, 2.0, 2.5, 3.0};
// Factors read back from the engine come through its zoom levels (a logarithm) and may
// be off in the last digits.
constexpr double Tolerance = 0.001;
} // namespace

namespace PageZoom {

double larger(double factor)
{
    for (double step : Steps) {
        if (step > factor + Tolerance)
            return step;
    }
    return Maximum;
}

double smaller(double factor)
{
    for (auto step = std::rbegin(Steps); step != std::rend(Steps); ++step) {
        if (*step < factor - Tolerance)
            return *step;
    }
    return Minimum;
}

QString statusText(double factor)
{
    return QStringLiteral("Zoom: %1%").arg(std::lround(factor * 100));
}

} // namespace PageZoom
