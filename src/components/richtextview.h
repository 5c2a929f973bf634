#pragma once

#include <QTextEdit>

#include "components/rtf/rtfreader.h"

// Shows one rich text document formatted (fonts, sizes, bold, italic, underline,
// strike-through, colours, paragraph alignment), read-only but selectable unless made
// editable.
class RichTextView : public QTextEdit
{
    Q_OBJECT
public:
    explicit RichTextView(QWidget *parent = nullptr);

    // Replaces what is shown. CR LF, a lone CR and a lone LF each start a new paragraph;
    // text that no run covers keeps the view's default format.
    void showDocument(const rtf::Document &document);

    // Typing and pasting plain text; pasted formatting is dropped, as the document keeps
    // only the formats it reads from files.
    void setEditable(bool editable);
};
