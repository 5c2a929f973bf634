/*
 * Counts what the running program holds by walking Qt's object trees and reading /proc. take()
 * gathers the application, its top-level widgets and its windows into one set, then finds the
 * timers and connections of those objects and adds the heap and process figures. settled() repeats
 * take() from the event loop until two neighbouring counts agree by sameHoldings(), and
 * timerChanges() subtracts two sorted timer lists from each other. The connection count runs
 * through a static counter and a temporarily replaced message handler, both shared by the whole
 * process.
 */
#include "programcensus.h"

#include "eventloopwait.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMdiSubWindow>
#include <QSet>
#include <QStyleHints>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <iterator>

#include <malloc.h>
#include <unistd.h>

namespace {

struct Process
{
    int pid = 0;
    int parent = 0;
    // Filled in, like rssKiB, only once the process is known to belong to the tree.
    bool renderer = false;
    qint64 rssKiB = 0;
};

// Gives an empty array when the process has ended since /proc was listed; callers then skip it or
// leave its figure at 0.
QByteArray readProcFile(int pid, const char *name)
{
    QFile file(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(name)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// This process and every process below it.
QList<Process> processTree()
{
    QList<Process> all;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        // /proc also holds folders that are not processes, such as sys; only names that read as
        // numbers are pids.
        bool number = false;
        const int pid = entry.toInt(&number);
        if (!number)
            continue;
        const QByteArray stat = readProcFile(pid, "stat");
        // The name stands in parentheses and may itself hold spaces or ')', so splitting starts
        // behind the last one. From "42 (a) b) S 7 ..." this leaves "S 7 ...", where field 1 is
        // the parent, 7.
        const qsizetype nameEnd = stat.lastIndexOf(')');
        if (nameEnd < 0)
            continue;
        // After the name: state, then the parent's pid.
        const QList<QByteArray> fields = stat.mid(nameEnd + 2).split(' ');
        if (fields.size() < 2)
            continue;
        Process process;
        process.pid = pid;
        process.parent = fields.at(1).toInt();
        all << process;
    }
    QList<Process> tree;
    // A child may be listed before its parent, so one pass could miss it. Passes repeat until one
    // adds nothing, which must come, since a pid is added only once.
    QSet<int> members {int(::getpid())};
    bool grown = true;
    while (grown) {
        grown = false;
        for (const Process &process : all) {
            if (members.contains(process.parent) && !members.contains(process.pid)) {
                members.insert(process.pid);
                grown = true;
            }
        }
    }
    for (Process process : all) {
        if (!members.contains(process.pid))
            continue;
        // The engine forks its page renderers from its zygote processes, which are this
        // process's children.
        process.renderer = process.pid != ::getpid() && process.parent != ::getpid();
        // statm: sizes in pages; the second is what is resident.
        const QList<QByteArray> statm = readProcFile(process.pid, "statm").split(' ');
        // With pages of 4096 bytes, 2560 resident pages give 2560 * 4 = 10240 KiB.
        if (statm.size() > 1)
            process.rssKiB = statm.at(1).toLongLong() * (::sysconf(_SC_PAGESIZE) / 1024);
        tree << process;
    }
    return tree;
}

// An object already in the set ends the descent, as its children are added along with it. So roots
// that overlap count their shared objects once.
void addTree(QObject *root, QSet<QObject *> &objects)
{
    if (!root || objects.contains(root))
        return;
    objects.insert(root);
    for (QObject *child : root->children())
        addTree(child, objects);
}

// QObject::dumpObjectInfo is the one public account of an object's connections: one
// line per connection it sends on, each starting with "-->".
int &connectionLines()
{
    // A Qt message handler is a plain function without user data, so the count has to live in a
    // static.
    static int lines = 0;
    return lines;
}

// Lines are trimmed first because dumpObjectInfo() indents them. Incoming connections are listed
// with "<--" instead, so a connection is counted at its sender and not again at its receiver.
void countConnectionLines(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtDebugMsg && message.trimmed().startsWith(QLatin1String("-->")))
        ++connectionLines();
}

// Leaves out the interval, so a timer restarted with another interval still counts as the same
// one. Sorting and set_difference must both use this order.
bool byOwner(const ProgramCensus::Timer &a, const ProgramCensus::Timer &b) { return a.owner < b.owner; }

QString objectLabel(const QObject *object)
{
    const QString name = object->objectName();
    return name.isEmpty() ? QString::fromLatin1(object->metaObject()->className())
                          : QStringLiteral("%1 \"%2\"").arg(QLatin1String(object->metaObject()->className()), name);
}

QString ownerChain(const QObject *owner)
{
    QStringList chain;
    for (const QObject *object = owner; object; object = object->parent())
        chain << objectLabel(object);
    return chain.join(QLatin1String(" < "));
}

// Compares names up the chain of superclasses, so a class private to Qt can be matched without its
// header, and classes derived from it match too.
bool inherits(const QObject *object, const char *className)
{
    for (const QMetaObject *meta = object->metaObject(); meta; meta = meta->superClass()) {
        if (qstrcmp(meta->className(), className) == 0)
            return true;
    }
    return false;
}

// The text control (QInputControl) of the focused line edit or text box blinks its cursor
// every half flash time. An editable combo box has the focus for its line edit.
bool isCursorBlink(const QObject *owner, int intervalMs)
{
    const QWidget *focus = QApplication::focusWidget();
    const int flashTime = QGuiApplication::styleHints()->cursorFlashTime();
    // With a flash time of 1000 ms only a 500 ms timer passes; a flash time of 0 means that
    // cursors do not blink.
    if (!focus || flashTime <= 0 || intervalMs != flashTime / 2 || !inherits(owner, "QInputControl"))
        return false;
    // The control's parent is the box itself. Inside an editable combo box that is the inner line
    // edit, which names the combo box as its focus proxy.
    const QWidget *box = qobject_cast<const QWidget *>(owner->parent());
    return box && (box == focus || box->focusProxy() == focus);
}

// The timers a has and b has not, by owner: each as often as a has it more.
QList<ProgramCensus::Timer> surplus(const QList<ProgramCensus::Timer> &a, const QList<ProgramCensus::Timer> &b)
{
    QList<ProgramCensus::Timer> extra;
    // Both lists must already be sorted by byOwner, as take() leaves them. Equal owners are
    // matched one for one: three in a against one in b leave two.
    std::set_difference(a.cbegin(), a.cend(), b.cbegin(), b.cend(), std::back_inserter(extra), byOwner);
    return extra;
}

int connectionsOf(const QSet<QObject *> &objects)
{
    connectionLines() = 0;
    // The handler is process-wide, so the previous one goes back as soon as the dump is done;
    // until then other messages are dropped.
    const QtMessageHandler previous = qInstallMessageHandler(countConnectionLines);
    for (QObject *object : objects)
        object->dumpObjectInfo();
    qInstallMessageHandler(previous);
    return connectionLines();
}

} // namespace

ProgramCensus ProgramCensus::take()
{
    ProgramCensus census;
    QSet<QObject *> objects;
    addTree(QCoreApplication::instance(), objects);
    const QWidgetList topLevels = QApplication::topLevelWidgets();
    for (QWidget *widget : topLevels) {
        addTree(widget, objects);
        ++census.windows;
        // MDI child windows are ordinary child widgets and do not appear among the top-level
        // widgets, so they are looked up within each one.
        census.windows += int(widget->findChildren<QMdiSubWindow *>().size());
    }
    const QWindowList windows = QGuiApplication::allWindows();
    for (QWindow *window : windows)
        addTree(window, objects);
    census.objects = int(objects.size());
    // The dispatcher is that of the calling thread, so this has to run in the application's thread
    // while the QApplication exists.
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
    for (QObject *object : std::as_const(objects)) {
        const QList<QAbstractEventDispatcher::TimerInfo> timers = dispatcher->registeredTimers(object);
        for (const QAbstractEventDispatcher::TimerInfo &timer : timers) {
            if (isCursorBlink(object, timer.interval))
                census.blinkingCursor = ownerChain(QApplication::focusWidget());
            else
                census.timerList.append({ownerChain(object), timer.interval});
        }
    }
    // A QSet is walked in no fixed order, so without sorting two equal censuses could list their
    // timers differently and surplus() would fail.
    std::sort(census.timerList.begin(), census.timerList.end(), byOwner);
    census.timers = int(census.timerList.size());
    census.connections = connectionsOf(objects);
    // Every arena of the heap: memory handed out and not freed, whether in the heap or
    // mapped on its own. What resident memory holds beyond it is free heap not given back,
    // libraries and the engine's own allocators.
    const struct mallinfo2 heap = ::mallinfo2();
    census.heapKiB = qint64((heap.uordblks + heap.hblkhd) / 1024);
    const QList<Process> tree = processTree();
    for (const Process &process : tree) {
        // This process adds to the memory sum but not to the engine count. Pages shared between
        // processes are resident in each and so enter the sum more than once.
        census.treeRssKiB += process.rssKiB;
        if (process.pid != int(::getpid()))
            ++census.engineProcesses;
        if (process.renderer)
            ++census.rendererProcesses;
    }
    return census;
}

ProgramCensus ProgramCensus::settled(int timeoutMs)
{
    constexpr int MomentMs = 200;
    ProgramCensus last = take();
    QElapsedTimer sinceLast;
    sinceLast.start();
    runEventLoopUntil(
        [&] {
            // The condition may be asked far more often than a census should be taken, so it
            // answers no until 200 ms have gone by.
            if (sinceLast.elapsed() < MomentMs)
                return false;
            const ProgramCensus next = take();
            sinceLast.restart();
            // Each census is compared with the one just before it, not with the first. If counts
            // go 90, 80, 80 objects, the third matches the second and ends the wait.
            const bool same = next.sameHoldings(last);
            last = next;
            return same;
        },
        timeoutMs);
    return last;
}

int ProgramCensus::engineProcessCount()
{
    // The tree includes this process, which is not an engine process.
    return int(processTree().size()) - 1;
}

int ProgramCensus::rendererProcessCount()
{
    const QList<Process> tree = processTree();
    return int(std::count_if(tree.begin(), tree.end(), [](const Process &p) { return p.renderer; }));
}

// Compares counts only: lists of equal length with different timers pass here, and timerChanges()
// is what tells them apart. Memory is left out because it moves even when nothing is held or
// released.
bool ProgramCensus::sameHoldings(const ProgramCensus &other) const
{
    return windows == other.windows && objects == other.objects && timers == other.timers
           && connections == other.connections && engineProcesses == other.engineProcesses
           && rendererProcesses == other.rendererProcesses;
}

QString ProgramCensus::describe() const
{
    const QString blink = blinkingCursor.isEmpty()
                              ? QString()
                              : QStringLiteral(" (and the text cursor blinking in %1)").arg(blinkingCursor);
    // Each arg() fills the lowest-numbered marker left, so the values follow the numbers and not
    // the reading order: %8 is the cursor text and %9 the heap. 1536 KiB prints as 1.5 MiB.
    return QStringLiteral("%1 windows, %2 objects, %3 timers%8, %4 connections, %5 engine processes "
                          "(%6 renderers), %7 MiB resident (heap in use %9 MiB)")
        .arg(windows)
        .arg(objects)
        .arg(timers)
        .arg(connections)
        .arg(engineProcesses)
        .arg(rendererProcesses)
        .arg(double(treeRssKiB) / 1024.0, 0, 'f', 1)
        .arg(blink)
        .arg(double(heapKiB) / 1024.0, 0, 'f', 1);
}

QString ProgramCensus::timerChanges(const ProgramCensus &earlier) const
{
    QStringList lines;
    for (const Timer &timer : surplus(timerList, earlier.timerList))
        lines << QStringLiteral("+ %1: %2 ms").arg(timer.owner).arg(timer.intervalMs);
    for (const Timer &timer : surplus(earlier.timerList, timerList))
        lines << QStringLiteral("- %1: %2 ms").arg(timer.owner).arg(timer.intervalMs);
    return lines.join(u'\n');
}
