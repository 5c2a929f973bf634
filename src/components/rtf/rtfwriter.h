#pragma once

#include <string>
#include <string_view>

namespace rtf {

// A complete RTF document (7-bit ASCII) whose plain text is exactly `text`:
// read(write(text)).document.text == text for every text. CR LF becomes a paragraph
// mark; a lone CR or LF, TAB and other control characters survive as characters.
// The document always ends with its own final paragraph mark, which is not part of
// the text.
std::string write(std::u16string_view text);

} // namespace rtf
