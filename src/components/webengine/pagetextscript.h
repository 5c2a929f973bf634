#pragma once

#include <QString>

// The script that finds the text to read aloud in a page. It runs in the program's own
// isolated world, so the page's scripts neither see nor change what it keeps there.
namespace PageTextScript {

// Paragraphs longer than this are read in parts, split at a sentence's end where there is one.
constexpr int LongestParagraph = 1000;
// One answer carries at most this many paragraphs and about this many characters, so a
// page of megabytes of text reaches the program in small parts as the reading goes.
constexpr int MostParagraphs = 32;
constexpr int MostCharacters = 32 * 1024;

// The call that answers with {total, first, paragraphs, language}; first 0 takes the
// page's text afresh.
QString call(int first);

} // namespace PageTextScript
