// Posts a visit every few milliseconds to the history file named on the command line and
// prints each one's number and time once posted, until it is killed.
#include "platform/historywriter.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QThread>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return 2;
    HistoryWriter writer(QString::fromLocal8Bit(argv[1]), 90);
    for (int number = 0;; ++number) {
        const qint64 at = QDateTime::currentMSecsSinceEpoch();
        writer.record(QStringLiteral("http://127.0.0.1/visit/%1").arg(number), QStringLiteral("Visit %1").arg(number), at);
        std::printf("%d %lld\n", number, static_cast<long long>(at));
        std::fflush(stdout);
        // A steady stream of pages, not a measured wait: the parent kills at any moment.
        QThread::msleep(5);
    }
}
