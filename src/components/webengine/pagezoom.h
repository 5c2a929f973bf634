#pragma once

#include <QString>

// The steps of page zoom, from 50 % to 300 %: the ones desktop browsers offer, so that a
// step is small near 100 % and larger further out.
namespace PageZoom {

constexpr double Minimum = 0.5;
constexpr double Maximum = 3.0;
constexpr double Normal = 1.0;

// The next step above factor, Maximum at most; a factor between steps goes to the
// nearest step in that direction.
double larger(double factor);
// The next step below factor, Minimum at least.
double smaller(double factor);
// What the status line says for a new zoom: "Zoom: 125%".
QString statusText(double factor);

} // namespace PageZoom
