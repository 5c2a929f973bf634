#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Generated RTF documents of about the given size, the same bytes on every run.
namespace rtfbench {

// Text with formatting and escapes in every line: bold and italic groups, \'e9,
// \u8364?, \tab, \par, font and colour changes.
std::string textHeavyDocument(std::size_t bytes);

// Mostly pictures: hex \pict data in lines of 128 digits, a few \bin pictures, and a
// paragraph of text between pictures.
std::string pictureHeavyDocument(std::size_t bytes);

// Shapes of document that could make a reader's work or output grow faster than its
// input: one pattern repeated, so that `repeats` scales the document.
struct Shape {
    const char *name;
    std::string (*document)(std::size_t repeats);
};
const std::vector<Shape> &growthShapes();

} // namespace rtfbench
