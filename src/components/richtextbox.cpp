#include "richtextbox.h"

#include "components/documentranges.h"
#include "components/plaintextcodec.h"
#include "components/richtextview.h"
#include "components/rtf/rtfreader.h"
#include "components/rtf/rtfwriter.h"
#include "platform/drivemapping.h"
#include "platform/twips.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <optional>

struct RichTextBox::Private
{
    rtf::Document document;
    int selStart = 0;
    int selLength = 0;
    QString fileName;
    // Created when the box is first shown; hidden boxes never pay for a text document.
    RichTextView *view = nullptr;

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
// unreadable, or larger than any file the box is for). Never reads more than the limit
// and one byte, whatever size the file claims.
std::optional<QByteArray> readRegularFile(const QString &path)
{
    const QString host = hostPathOf(path);
    if (host.isEmpty() || !QFileInfo(host).isFile())
        return std::nullopt;
    QFile file(host);
    if (!file.open(QIODevice::ReadOnly) || file.size() > RichTextBox::MaxFileSize)
        return std::nullopt;
    QByteArray content = file.read(RichTextBox::MaxFileSize + 1);
    if (file.error() != QFileDevice::NoError || content.size() > RichTextBox::MaxFileSize)
        return std::nullopt;
    return content;
}

bool writeFileAtomically(const QString &path, const QByteArray &content)
{
    const QString host = hostPathOf(path);
    if (host.isEmpty() || QFileInfo(host).isDir())
        return false;
    QSaveFile file(host);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(content) != content.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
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
        return writeFileAtomically(path, QByteArray::fromStdString(rtf::write(d->document.text)));
    if (fileType == PlainText)
        return writeFileAtomically(path, PlainTextCodec::encode(Text()));
    return false;
}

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
void RichTextBox::setFileName(const QString &path)
{
    d->fileName = path;
    if (!path.isEmpty())
        LoadFile(path, RichText);
}

void RichTextBox::Move(double left, double top, double width, double height)
{
    // The Windows control refused a negative size; the caller ignores that failure.
    if (width < 0 || height < 0)
        return;
    setGeometry(Twips::toPixels(left, top, width, height));
}

void RichTextBox::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (d->view)
        return;
    d->view = new RichTextView(this);
    d->view->setGeometry(rect());
    d->view->showDocument(d->document);
    d->view->show();
    setFocusProxy(d->view);
}

void RichTextBox::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (d->view)
        d->view->setGeometry(rect());
}

void RichTextBox::documentChanged()
{
    if (d->view)
        d->view->showDocument(d->document);
}
