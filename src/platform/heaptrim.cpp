#include "heaptrim.h"

#include <QCoreApplication>
#include <QPointer>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {
QPointer<HeapTrim> s_instance;
// Long enough that a burst of windows opening or a page's follow-up loads end first.
constexpr int DefaultQuietMs = 2000;
} // namespace

HeapTrim::HeapTrim(QObject *parent) : QObject(parent)
{
    m_quiet.setSingleShot(true);
    m_quiet.setInterval(DefaultQuietMs);
    connect(&m_quiet, &QTimer::timeout, this, [this] { emit trimmed(now()); });
}

HeapTrim *HeapTrim::instance()
{
    if (!s_instance && QCoreApplication::instance())
        s_instance = new HeapTrim(QCoreApplication::instance());
    return s_instance;
}

void HeapTrim::afterWork()
{
    m_quiet.start();
}

bool HeapTrim::now()
{
#if defined(__GLIBC__)
    // Also the free pages inside the heap, not only its top (glibc 2.8 and later).
    return malloc_trim(0) == 1;
#else
    return false;
#endif
}
