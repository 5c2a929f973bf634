#pragma once

// The pictures compiled into the program (icons, logo, work area picture). The static
// library's resources register only when something refers to them: this does.
namespace AppResources {
void load();
}
