/*
 * Measures the effect of trimming the heap on resident memory, and checks how requests to trim are
 * merged. The first test fills the heap, frees it under a block that stays, and compares
 * /proc/self/statm readings around HeapTrim::now(). The second drives the shared instance through
 * afterWork() and counts its trimmed() signals, which need a running event loop.
 */
#include "platform/heaptrim.h"

#include <QCoreApplication>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <cstdlib>
#include <vector>

namespace {
// Resident memory of this process, in bytes.
qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    // The second field of statm is the resident size in pages, taken here as 4096 bytes each. A
    // file that can't be opened or split gives -1.
    return fields.size() > 1 ? fields.at(1).toLongLong() * 4096 : -1;
}

bool sanitizedAllocator()
{
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#endif
#endif
    return false;
}
} // namespace

class TestHeapTrim : public QObject
{
    Q_OBJECT
private slots:
    void returnsFreedMemoryInsideTheHeap();
    void trimsOnceWhenWorkComesInABurst();
};

// Small blocks freed below one that stays are never returned by the allocator itself.
void TestHeapTrim::returnsFreedMemoryInsideTheHeap()
{
    if (sanitizedAllocator())
        QSKIP("the sanitizer's allocator holds freed memory in its own quarantine");
    constexpr int BlockBytes = 4096;
    constexpr int Blocks = 16384; // 64 MiB
    constexpr qint64 Half = qint64(BlockBytes) * Blocks / 2;
    std::vector<char *> blocks;
    blocks.reserve(Blocks + 1);
    for (int i = 0; i < Blocks; ++i) {
        auto *block = static_cast<char *>(std::malloc(BlockBytes));
        QVERIFY(block);
        // Memory that was only allocated is not resident yet. Writing at steps of 512 bytes
        // touches every page a block lies on.
        for (int j = 0; j < BlockBytes; j += 512)
            block[j] = char(i);
        blocks.push_back(block);
    }
    // Allocated after the others and freed last, so it can keep the top of the heap in place while
    // the memory below it is free.
    char *last = static_cast<char *>(std::malloc(BlockBytes));
    last[0] = 1;
    const qint64 filled = residentBytes();
    for (char *block : blocks)
        std::free(block);
    const qint64 freed = residentBytes();
    QVERIFY2(filled - freed < Half, "the allocator gave the blocks back by itself");

    QVERIFY(HeapTrim::now());
    const qint64 trimmed = residentBytes();
    // Half is 32 MiB of the 64 MiB filled, which leaves room for other changes in resident memory
    // between two readings.
    QVERIFY2(freed - trimmed > Half, qPrintable(QStringLiteral("resident %1 MiB before, %2 MiB after")
                                                        .arg(freed >> 20).arg(trimmed >> 20)));
    std::free(last);
}

void TestHeapTrim::trimsOnceWhenWorkComesInABurst()
{
    HeapTrim *trim = HeapTrim::instance();
    QVERIFY(trim);
    QCOMPARE(HeapTrim::instance(), trim);
    trim->setQuietPeriod(50);
    QSignalSpy trimmed(trim, &HeapTrim::trimmed);
    trim->afterWork();
    trim->afterWork();
    // Lets the event loop run in the middle of the burst: a trim that ignored the quiet period of
    // 50 ms could happen here and spoil the count of 1.
    QCoreApplication::processEvents();
    trim->afterWork();
    QVERIFY(trimmed.wait());
    QCOMPARE(trimmed.count(), 1);
    // Work after a trim asks for another.
    trim->afterWork();
    QVERIFY(trimmed.wait());
    QCOMPARE(trimmed.count(), 2);
}

QTEST_GUILESS_MAIN(TestHeapTrim)
#include "tst_heaptrim.moc"
