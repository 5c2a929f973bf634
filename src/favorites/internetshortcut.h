#pragma once

#include <QByteArray>
#include <QString>

// The Internet shortcut file (.url): an INI file whose [InternetShortcut] section names
// the page under the key URL. The program writes the shortest such file and reads any
// that Windows browsers and shells write.
class InternetShortcut
{
public:
    // The largest shortcut file read: far larger than any shortcut.
    static constexpr qint64 MaxFileSize = 64 * 1024 * 1024;

    // "[InternetShortcut]" CR LF "URL=" address CR LF, nothing else; the text as UTF-8.
    static QByteArray fileContent(const QString &address);
    // Creates or replaces the host file at path atomically with fileContent(address). Empty
    // when it was written; else why not, naming the file, for the user.
    static QString write(const QString &path, const QString &address);

    // The value of URL in the [InternetShortcut] section, blanks at its ends removed; ""
    // when there is none. Section and key names match without regard to case and may
    // have blanks around them; lines end with CR LF, LF or CR; a UTF-8 byte order mark is
    // ignored; the text is UTF-8, else Windows-1252. Other sections and keys are skipped,
    // so a BASEURL of [DEFAULT] or a FeedUrl of another section is never taken.
    static QString address(const QByteArray &fileBytes);

    // Replaces the shortcut copy for the maker's word processor (url.txt in its folder)
    // with a launched shortcut file's bytes, whole or not at all. Empty when it was
    // written; else why not (its folder is missing when that program is not installed).
    static QString writeCopy(const QByteArray &fileBytes);
};
