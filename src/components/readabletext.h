#pragma once

#include <QString>
#include <QStringList>

// A part of the text a page offers to be read aloud: the selected text when the page has
// a selection, else its main text, as paragraphs in reading order.
struct ReadableText
{
    // The number of paragraphs in the whole text (0: the page has nothing to read).
    int total = 0;
    // Index of the first paragraph in `paragraphs` within the whole text.
    int first = 0;
    QStringList paragraphs;
    // The page's language as it declares it ("de", "en-GB"), empty when it does not.
    QString language;
};
