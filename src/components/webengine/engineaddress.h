#pragma once

#include <QString>
#include <QUrl>

// Where an address typed by the user, or fixed in the program, leads.
namespace EngineAddress {

enum class Kind {
    Unusable,   // empty, malformed, over 2 MiB encoded, or a scheme the engine cannot
                // open: nothing happens
    Desktop,    // handed to the desktop (mail addresses)
    Page,       // loaded in the view
};

struct Target
{
    Kind kind = Kind::Unusable;
    QUrl url;
};

// Windows drive paths ("C:\...", "file://C:\...", "file:///C:/...") become file: URLs of
// the mapped path; "mailto:" goes to the desktop with blanks after the colon removed
// ("mailto: info@host" is a mail address written with a space); an address with its
// scheme written out ("http://...") must parse as it stands; anything else is read as a
// user would type it (QUrl::fromUserInput).
Target resolve(const QString &address);

} // namespace EngineAddress
