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
// user would type it (QUrl::fromUserInput). Text that is not an address (isSearchText)
// becomes the search address made from searchTemplate, when one is given.
Target resolve(const QString &address, const QString &searchTemplate = QString());

// Whether typed text is words to search for rather than an address: it names no scheme
// the program knows, is no file or drive path, and either holds a blank or has no dot
// inside its host part, no port and is not localhost ("weather", "buses to town",
// "weather."; not "zarneth.example", "localhost:8080/a", "127.0.0.1").
bool isSearchText(const QString &address);

// The template's %s replaced by the percent-encoded words; an empty URL when the template
// is not an http or https address with %s.
QUrl searchUrl(const QString &searchTemplate, const QString &words);

} // namespace EngineAddress
