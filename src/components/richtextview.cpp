/*
 * Fills a text edit from a document whose text is one flat UTF-16 string, with formats kept apart
 * as lists of ranges. showDocument turns those lists into one index per character, then walks the
 * text once, starting a new block at each line break and inserting each stretch of a single run
 * whole. The converters above the class supply the Qt formats for that walk.
 */
#include "richtextview.h"

#include "components/documentranges.h"

#include <QColor>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <vector>

namespace {

// Family, size and colour stay unset when the run has none, so the view's defaults show through;
// weight and the three style flags are set either way.
QTextCharFormat toCharFormat(const rtf::CharFormat &format)
{
    QTextCharFormat result;
    if (!format.fontFamily.empty())
        result.setFontFamilies({QString::fromStdString(format.fontFamily)});
    if (format.fontSize > 0)
        result.setFontPointSize(format.fontSize);
    result.setFontWeight(format.bold ? QFont::Bold : QFont::Normal);
    result.setFontItalic(format.italic);
    result.setFontUnderline(format.underline);
    result.setFontStrikeOut(format.strike);
    if (format.hasColor)
        result.setForeground(QColor(QRgb(format.color)));
    return result;
}

QTextBlockFormat toBlockFormat(rtf::Alignment alignment)
{
    QTextBlockFormat result;
    switch (alignment) {
    case rtf::Alignment::Left: result.setAlignment(Qt::AlignLeft); break;
    case rtf::Alignment::Center: result.setAlignment(Qt::AlignHCenter); break;
    case rtf::Alignment::Right: result.setAlignment(Qt::AlignRight); break;
    case rtf::Alignment::Justify: result.setAlignment(Qt::AlignJustify); break;
    }
    return result;
}

bool isLineBreak(char16_t c) { return c == u'\r' || c == u'\n'; }

} // namespace

RichTextView::RichTextView(QWidget *parent)
    : QTextEdit(parent)
{
    setAcceptRichText(false);
    // The boxes hold addresses and read-only text, where a tab character has no place:
    // Tab moves on to the next control, as a keyboard user expects.
    setTabChangesFocus(true);
    setEditable(false);
}

void RichTextView::setEditable(bool editable)
{
    setReadOnly(!editable);
    setUndoRedoEnabled(editable);
    // setReadOnly picks interaction flags of its own, so these must be set after it; they keep
    // keyboard selection in a read-only view.
    setTextInteractionFlags(editable ? Qt::TextEditorInteraction
                                     : Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

void RichTextView::showDocument(const rtf::Document &document)
{
    const std::u16string &text = document.text;
    const std::size_t size = text.size();
    // One entry per character: the index of the range covering it, negative where none does.
    const std::vector<int> runAt = DocumentRanges::coverage(document.runs, size);
    const std::vector<int> paragraphAt = DocumentRanges::coverage(document.paragraphs, size);

    std::vector<QTextCharFormat> formats;
    formats.reserve(document.runs.size());
    for (const rtf::Run &run : document.runs)
        formats.push_back(toCharFormat(run.format));
    const auto charFormatAt = [&](std::size_t pos) {
        return pos < size && runAt[pos] >= 0 ? formats[std::size_t(runAt[pos])] : QTextCharFormat();
    };
    // A text that is empty or ends in a break asks for the position just past the end, which gets
    // left alignment.
    const auto blockFormatAt = [&](std::size_t pos) {
        const int p = pos < size ? paragraphAt[pos] : -1;
        return toBlockFormat(p >= 0 ? document.paragraphs[std::size_t(p)].alignment : rtf::Alignment::Left);
    };

    QTextDocument *target = this->document();
    target->clear();
    QTextCursor cursor(target);
    cursor.beginEditBlock();
    // A cleared document still has one block, so the first paragraph formats that block instead of
    // inserting one.
    cursor.setBlockFormat(blockFormatAt(0));
    std::size_t pos = 0;
    while (pos < size) {
        if (isLineBreak(text[pos])) {
            const bool pair = text[pos] == u'\r' && pos + 1 < size && text[pos + 1] == u'\n';
            const std::size_t next = pos + (pair ? 2 : 1);
            // In "a\r\nb" the break at 1 is a pair, so next is 3: the new block takes the
            // alignment found at 3, the break the character format at 1.
            cursor.insertBlock(blockFormatAt(next), charFormatAt(pos));
            pos = next;
            continue;
        }
        std::size_t end = pos + 1;
        while (end < size && runAt[end] == runAt[pos] && !isLineBreak(text[end]))
            ++end;
        cursor.insertText(QString(reinterpret_cast<const QChar *>(text.data() + pos), int(end - pos)),
                          charFormatAt(pos));
        pos = end;
    }
    cursor.endEditBlock();
    moveCursor(QTextCursor::Start);
}
