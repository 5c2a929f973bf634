/*
 * Shows how the latest download ended. showOutcome() keeps the path, writes the text and shows the
 * frame; the two file buttons read that path when clicked, so they act on the download shown last.
 * Both go through open(), which hands the address to the opener that all notices share, or to the
 * desktop if none is set. Showing and closing emit shownChanged(), and noticeHeight() gives the
 * height for the current text.
 */
#include "downloadnotice.h"

#include "components/accessiblerole.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace {
// Created empty on first use and shared by every notice, so a replacement also takes effect for
// notices that already exist.
DownloadNotice::Opener &opener()
{
    static DownloadNotice::Opener current;
    return current;
}
} // namespace

void DownloadNotice::setOpener(Opener replacement) { opener() = std::move(replacement); }

DownloadNotice::DownloadNotice(QWidget *parent)
    : QFrame(parent), m_text(new QLabel(this)), m_open(new QPushButton(QStringLiteral("&Open"), this)),
      m_showInFolder(new QPushButton(QStringLiteral("Show in &Folder"), this)), m_close(new QToolButton(this))
{
    setObjectName(QStringLiteral("downloadNotice"));
    setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::ToolTipBase);
    AccessibleRole::set(this, QAccessible::Notification);
    setAccessibleName(QStringLiteral("Download"));

    m_text->setObjectName(QStringLiteral("downloadNoticeText"));
    // File names and messages appear literally, even where they contain something like markup.
    m_text->setTextFormat(Qt::PlainText);
    m_text->setForegroundRole(QPalette::ToolTipText);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A long folder name wraps rather than pushing the buttons out of the window.
    m_text->setWordWrap(true);
    m_open->setObjectName(QStringLiteral("downloadOpen"));
    m_showInFolder->setObjectName(QStringLiteral("downloadShowInFolder"));
    m_close->setObjectName(QStringLiteral("downloadClose"));
    m_close->setText(QStringLiteral("\u2715"));
    m_close->setAutoRaise(true);
    m_close->setAccessibleName(QStringLiteral("Close the download notice"));
    m_close->setToolTip(QStringLiteral("Close"));

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 2, 2, 2);
    layout->addWidget(m_text, 1);
    layout->addWidget(m_open);
    layout->addWidget(m_showInFolder);
    layout->addWidget(m_close);

    connect(m_open, &QPushButton::clicked, this, [this] { open(QUrl::fromLocalFile(m_path)); });
    connect(m_showInFolder, &QPushButton::clicked, this,
            [this] { open(QUrl::fromLocalFile(QFileInfo(m_path).absolutePath())); });
    connect(m_close, &QToolButton::clicked, this, [this] {
        // Hidden before the signal, so a receiver that lays out the window finds the notice
        // already gone.
        hide();
        emit shownChanged(false);
    });
    hide();
}

void DownloadNotice::showOutcome(WebBrowser::DownloadOutcome outcome, const QString &path, const QString &message)
{
    m_path = path;
    const QFileInfo file(path);
    const QString folder = QDir::toNativeSeparators(file.absolutePath());
    const bool saved = outcome == WebBrowser::DownloadOutcome::Saved;
    // Both arguments go into one arg() call, which fills the places in a single pass: a file named
    // "a%2.pdf" keeps its "%2" instead of taking in the folder.
    if (saved)
        m_text->setText(QStringLiteral("%1 is downloaded, in the folder %2").arg(file.fileName(), folder));
    else
        m_text->setText(QStringLiteral("%1. (The file %2 was to go to the folder %3.)")
                                .arg(message, file.fileName(), folder));
    m_open->setVisible(saved);
    m_showInFolder->setVisible(saved);
    setAccessibleDescription(m_text->text());
    show();
    // Emitted even if the notice was already showing, since the new text may wrap to another
    // height.
    emit shownChanged(true);
}

QString DownloadNotice::text() const { return m_text->text(); }

int DownloadNotice::noticeHeight() const
{
    // Wrapped text makes the height depend on the width; the parent's width is used because the
    // notice may not have been given its own yet.
    const int width = parentWidget() ? parentWidget()->width() : this->width();
    return layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width) : sizeHint().height();
}

void DownloadNotice::open(const QUrl &url)
{
    const bool opened = opener() ? opener()(url) : QDesktopServices::openUrl(url);
    if (!opened)
        m_text->setText(m_text->text() + QStringLiteral("\nThe desktop has no program to open it with."));
}
