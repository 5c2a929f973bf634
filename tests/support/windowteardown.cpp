/*
 * Deletes the single-instance windows, then delivers pending deferred deletions without waiting
 * for an event loop.
 */
#include "windowteardown.h"

#include "platform/singleinstance.h"

#include <QCoreApplication>
#include <QEvent>

void deleteSingleInstanceWindows()
{
    SingleInstanceBase::deleteAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
