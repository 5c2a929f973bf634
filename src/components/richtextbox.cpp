#include "richtextbox.h"

#include "components/documentranges.h"
#include "components/plaintextcodec.h"
#include "components/richtextview.h"
#include "components/rtf/rtfreader.h"
#include "components/rtf/rtfwriter.h"
#include "platform/atomicfile.h"
#include "platform/drivemapping.h"
#include "platform/twips.h"
#include "platform/wholefile.h"

#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>
#include <optional>

struct RichTextBox::Private
{
    rtf::Document document;
    int selStart = 0;
    int selLength = 0;
    QString fileName;
    QString saveError;
    bool userEditable = false;
    // Created when the box is first shown; hidden boxes never pay for a text document.
    RichTextView *view = nullptr;
    // Set while the view is being refilled from the document, so that is not an edit.
    bool fillingView = false;

    int textLength() const { return int(document.text.size()); }
};

namespace {

// The host path of a Windows or host path; empty when there is none.
QString hostPathOf(const QString &path)
{
    if (path.isEmpty())
        return {};
    return DriveMapping::toHostPath(path);
}

// The whole content of a regular file, or nothing (missing, a folder, a device,
// unreadable, or larger than any file the box is for).
std::optional<QByteArray> readRegularFile(const QString &path)
{
    return WholeFile::read(hostPathOf(path), RichTextBox::MaxFileSize);
}

// Empty when the file was written; else why not.
QString writeFileAtomically(const QString &path, const QByteArray &content)
{
    // A path that maps to no host path is refused by the write as not usable.
    return AtomicFile::write(hostPathOf(path), content);
}

// The plain text of what the view shows, line breaks as CR LF.
std::u16string viewText(const QTextDocument *document)
{
    std::u16string text;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        if (block != document->begin())
            text += u"\r\n";
        const QString line = block.text();
        for (const QChar c : line) {
            if (c == QChar::LineSeparator)
                text += u"\r\n";
            else
                text += char16_t(c.unicode());
        }
    }
    return text;
}

rtf::Document plainDocument(const QString &text)
{
    rtf::Document document;
    document.text = text.toStdU16String();
    return document;
}

} // namespace

RichTextBox::RichTextBox(QWidget *parent)
    : QWidget(parent)
    , d(std::make_unique<Private>())
{
}

RichTextBox::~RichTextBox() = default;

bool RichTextBox::LoadFile(const QString &path, int fileType)
{
    if (fileType != RichText && fileType != PlainText)
        return false;
    const std::optional<QByteArray> content = readRegularFile(path);
    if (!content)
        return false;
    if (fileType == RichText) {
        rtf::ReadResult result = rtf::read(std::string_view(content->constData(), std::size_t(content->size())),
                                           rtf::ReadMode::Formatted);
        if (!result.ok)
            return false;
        d->document = std::move(result.document);
    } else {
        d->document = plainDocument(PlainTextCodec::decode(*content));
    }
    d->selStart = 0;
    d->selLength = 0;
    documentChanged();
    return true;
}

bool RichTextBox::SaveFile(const QString &path, int fileType)
{
    if (fileType == RichText)
        d->saveError = writeFileAtomically(path, QByteArray::fromStdString(rtf::write(d->document.text)));
    else if (fileType == PlainText)
        d->saveError = writeFileAtomically(path, PlainTextCodec::encode(Text()));
    else
        d->saveError = QStringLiteral("Unknown file type");
    return d->saveError.isEmpty();
}

QString RichTextBox::saveError() const { return d->saveError; }

// Not QString::fromStdU16String: that decodes UTF-16 and drops a leading U+FEFF.
QString RichTextBox::Text() const
{
    const std::u16string &text = d->document.text;
    return QString(reinterpret_cast<const QChar *>(text.data()), qsizetype(text.size()));
}

void RichTextBox::setText(const QString &text)
{
    d->document = plainDocument(text);
    d->selStart = 0;
    d->selLength = 0;
    documentChanged();
}

int RichTextBox::SelStart() const { return d->selStart; }

// As in the Windows control, moving the start collapses the selection to a caret.
void RichTextBox::setSelStart(int start)
{
    d->selStart = std::clamp(start, 0, d->textLength());
    d->selLength = 0;
}

int RichTextBox::SelLength() const { return d->selLength; }

void RichTextBox::setSelLength(int length)
{
    d->selLength = std::clamp(length, 0, d->textLength() - d->selStart);
}

QString RichTextBox::SelText() const { return Text().mid(d->selStart, d->selLength); }

void RichTextBox::setSelText(const QString &text)
{
    const std::size_t oldSize = d->document.text.size();
    const auto start = std::size_t(d->selStart);
    const auto removed = std::size_t(d->selLength);
    const std::u16string inserted = text.toStdU16String();
    d->document.text.replace(start, removed, inserted);
    DocumentRanges::splice(d->document.runs, oldSize, start, removed, inserted.size(), false);
    DocumentRanges::splice(d->document.paragraphs, oldSize, start, removed, inserted.size(), true);
    d->selStart = int(start + inserted.size());
    d->selLength = 0;
    documentChanged();
}

QString RichTextBox::FileName() const { return d->fileName; }

// The file is read as soon as the name is given, so a window that names it while it
// builds itself shows it from the start; a failed load leaves the box empty.
bool RichTextBox::setFileName(const QString &path)
{
    d->fileName = path;
    return !path.isEmpty() && LoadFile(path, RichText);
}

void RichTextBox::Move(double left, double top, double width, double height)
{
    // The Windows control refused a negative size; the caller ignores that failure.
    if (width < 0 || height < 0)
        return;
    setGeometry(Twips::toPixels(left, top, width, height));
}

void RichTextBox::setUserEditable(bool editable)
{
    d->userEditable = editable;
    if (d->view)
        d->view->setEditable(editable);
}

void RichTextBox::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (d->view)
        return;
    d->view = new RichTextView(this);
    d->view->setGeometry(rect());
    d->view->setEditable(d->userEditable);
    // The view is what takes the focus, so it is what a screen reader names: it takes the
    // box's name and description as they are now.
    d->view->setAccessibleName(accessibleName());
    d->view->setAccessibleDescription(accessibleDescription());
    documentChanged();
    d->view->show();
    setFocusProxy(d->view);
    connect(d->view, &QTextEdit::textChanged, this, &RichTextBox::viewEdited);
}

void RichTextBox::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (d->view)
        d->view->setGeometry(rect());
}

void RichTextBox::documentChanged()
{
    if (!d->view)
        return;
    d->fillingView = true;
    d->view->showDocument(d->document);
    d->fillingView = false;
}

// The user typed into the view: the document takes the edit, and the text around it
// keeps its formatting. The view already shows the result and is not refilled.
void RichTextBox::viewEdited()
{
    if (d->fillingView)
        return;
    std::u16string text = viewText(d->view->document());
    const std::u16string &old = d->document.text;
    const std::size_t oldSize = old.size();
    std::size_t start = 0;
    while (start < oldSize && start < text.size() && old[start] == text[start])
        ++start;
    std::size_t tail = 0;
    while (tail < oldSize - start && tail < text.size() - start
           && old[oldSize - 1 - tail] == text[text.size() - 1 - tail])
        ++tail;
    const std::size_t removed = oldSize - start - tail;
    const std::size_t inserted = text.size() - start - tail;
    DocumentRanges::splice(d->document.runs, oldSize, start, removed, inserted, false);
    DocumentRanges::splice(d->document.paragraphs, oldSize, start, removed, inserted, true);
    d->document.text = std::move(text);
    d->selStart = std::min(d->selStart, d->textLength());
    d->selLength = std::min(d->selLength, d->textLength() - d->selStart);
}
