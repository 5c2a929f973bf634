/*
 * Converts a session to bytes and back. encode writes the payload first, since the header in front
 * needs its size and digest. decode goes the other way, checking the header, then the digest, and
 * only then reading the windows. Both must stream the same fields in the same order and with the
 * same stream version. A failed check returns a problem text and no session, so a partly read one
 * never gets out.
 */
#include "sessionfile.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QIODevice>

namespace SessionFile {

namespace {
// "PSES", then the version, the payload's size and its digest: a cut or damaged file
// is told from a good one before its payload is read.
constexpr quint32 Magic = 0x50534553;
// Three 32-bit numbers and the 20 bytes of a SHA-1 digest, 32 in all; the payload starts right
// behind.
constexpr int HeaderSize = 4 + 4 + 4 + 20;
// Fixed so that the field encoding stays the same when a newer Qt runs the program.
constexpr QDataStream::Version StreamVersion = QDataStream::Qt_6_4;
// No frame holds this many windows; a larger count is damage that passed the digest.
constexpr quint32 MaximumWindows = 100000;

// These values are stored in the file, so changing one would misread existing sessions.
enum WindowFlag : quint8 { Maximized = 0x1, Minimized = 0x2, PageCrashed = 0x4 };

QByteArray digest(const QByteArray &payload)
{
    return QCryptographicHash::hash(payload, QCryptographicHash::Sha1);
}
} // namespace

bool Window::operator==(const Window &other) const
{
    return address == other.address && history == other.history && zoom == other.zoom
           && addressList == other.addressList && addressText == other.addressText
           && normalGeometry == other.normalGeometry && maximized == other.maximized
           && minimized == other.minimized && pageCrashed == other.pageCrashed;
}

bool Session::operator==(const Session &other) const
{
    return windows == other.windows && active == other.active && cleanExit == other.cleanExit;
}

bool reopensAtStart(const Session &session, bool reopenAfterCleanExit)
{
    // An unclean end brings windows back whatever the user chose; the choice counts only after a
    // clean exit.
    return !session.windows.isEmpty() && (!session.cleanExit || reopenAfterCleanExit);
}

QByteArray encode(const Session &session)
{
    QByteArray payload;
    {
        QDataStream out(&payload, QIODevice::WriteOnly);
        out.setVersion(StreamVersion);
        // The casts fix the width of each field on disk; decode reads the same types.
        out << quint8(session.cleanExit) << qint32(session.active) << quint32(session.windows.size());
        for (const Window &window : session.windows) {
            const quint8 flags = (window.maximized ? Maximized : 0) | (window.minimized ? Minimized : 0)
                                 | (window.pageCrashed ? PageCrashed : 0);
            out << window.address << window.history << window.zoom << window.addressList
                << window.addressText << window.normalGeometry << flags;
        }
    }
    QByteArray bytes;
    bytes.reserve(HeaderSize + payload.size());
    QDataStream header(&bytes, QIODevice::WriteOnly);
    header.setVersion(StreamVersion);
    header << Magic << Version << quint32(payload.size());
    const QByteArray sum = digest(payload);
    // Written raw because streaming a QByteArray would put a length in front and break the fixed
    // header size.
    header.writeRawData(sum.constData(), int(sum.size()));
    bytes.append(payload);
    return bytes;
}

Decoded decode(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return {std::nullopt, QStringLiteral("the session file is empty")};
    if (bytes.size() > MaximumSize)
        return {std::nullopt, QStringLiteral("the session file is too large")};
    if (bytes.size() < HeaderSize)
        return {std::nullopt, QStringLiteral("the session file is cut short")};
    QDataStream header(bytes);
    header.setVersion(StreamVersion);
    quint32 magic = 0, version = 0, size = 0;
    header >> magic >> version >> size;
    if (magic != Magic)
        return {std::nullopt, QStringLiteral("the session file is damaged")};
    // Tested before size and digest, so that a newer file is reported as newer even if the rest of
    // its layout differs.
    if (version > Version)
        return {std::nullopt, QStringLiteral("the session file was written by a newer version")};
    if (version < 1)
        return {std::nullopt, QStringLiteral("the session file is damaged")};
    // In a file of 100 bytes, 68 follow the header: a stated size of 80 means cut short, while 60
    // passes here and fails the exact comparison below as damaged.
    if (qint64(size) > bytes.size() - HeaderSize)
        return {std::nullopt, QStringLiteral("the session file is cut short")};
    const QByteArray payload = bytes.mid(HeaderSize, size);
    // The digest sits at offset 12, behind the three numbers.
    if (bytes.mid(12, 20) != digest(payload) || qint64(size) != bytes.size() - HeaderSize)
        return {std::nullopt, QStringLiteral("the session file is damaged")};

    QDataStream in(payload);
    in.setVersion(StreamVersion);
    Session session;
    quint8 clean = 0;
    qint32 active = -1;
    quint32 count = 0;
    in >> clean >> active >> count;
    if (in.status() != QDataStream::Ok || count > MaximumWindows)
        return {std::nullopt, QStringLiteral("the session file is damaged")};
    session.cleanExit = clean != 0;
    for (quint32 i = 0; i < count; ++i) {
        Window window;
        quint8 flags = 0;
        in >> window.address >> window.history >> window.zoom >> window.addressList
            >> window.addressText >> window.normalGeometry >> flags;
        // Checked for each window, so a count larger than the data ends the loop at the first
        // failed read.
        if (in.status() != QDataStream::Ok)
            return {std::nullopt, QStringLiteral("the session file is damaged")};
        window.maximized = flags & Maximized;
        window.minimized = flags & Minimized;
        window.pageCrashed = flags & PageCrashed;
        session.windows.append(window);
    }
    // Bytes left over mean the fields did not match the layout. With two windows, active may be
    // -1, 0 or 1; with none, only -1.
    if (!in.atEnd() || active < -1 || active >= qint32(session.windows.size()))
        return {std::nullopt, QStringLiteral("the session file is damaged")};
    session.active = active;
    return {session, {}};
}

} // namespace SessionFile
