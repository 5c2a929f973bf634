/*
 * Registers the compiled-in resources on the first load() and does nothing afterwards.
 */
#include "appresources.h"

#include <QtGlobal>

// Stands outside the namespace because Q_INIT_RESOURCE declares a global function and fails inside
// one.
static void registerResources() { Q_INIT_RESOURCE(resources); }

namespace AppResources {
void load()
{
    static const bool loaded = (registerResources(), true);
    Q_UNUSED(loaded);
}
} // namespace AppResources
