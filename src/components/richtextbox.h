#pragma once

#include <QString>
#include <QWidget>

#include <memory>

// One rich text document with its plain text (line breaks CR LF) and a selection: the help
// window's text and the preferences window's page address fields. Paths may be Windows
// paths (drive-mapped) or host paths. Once shown, the box displays its document formatted,
// read-only unless made editable.
class RichTextBox : public QWidget
{
    Q_OBJECT
public:
    enum FileType { RichText = 0, PlainText = 1 };
    // The largest file LoadFile reads: far above any page address, favorites or help file,
    // far below what would exhaust memory. A larger file fails to load like an unreadable one.
    static constexpr qint64 MaxFileSize = 64 * 1024 * 1024;

    explicit RichTextBox(QWidget *parent = nullptr);
    ~RichTextBox() override;

    // The document becomes the file's content; false (document unchanged) when the
    // path is empty, missing, a folder, unreadable, over MaxFileSize, or (type 0) not rich
    // text.
    bool LoadFile(const QString &path, int fileType = RichText);
    // Creates or replaces the file atomically; false (old file intact) on failure.
    bool SaveFile(const QString &path, int fileType = RichText);
    // Why the last SaveFile failed, for the user; empty after one that succeeded.
    QString saveError() const;

    QString Text() const;
    void setText(const QString &text);

    int SelStart() const;
    void setSelStart(int start);
    int SelLength() const;
    void setSelLength(int length);
    QString SelText() const;
    void setSelText(const QString &text);

    // Giving a name loads that file at once (type 0); false when no file was loaded, and
    // the document is kept.
    QString FileName() const;
    bool setFileName(const QString &path);

    // Places the control; values in twips.
    void Move(double left, double top, double width, double height);

    // Whether the user may type into the shown box; what they type becomes the document.
    void setUserEditable(bool editable);

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void documentChanged();
    void viewEdited();

    struct Private;
    std::unique_ptr<Private> d;
};
