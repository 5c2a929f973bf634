#include "app/frmmain.h"
#include "app/frmsplash.h"
#include "browser/browsertoolbar.h"
#include "browser/frmbrowser.h"
#include "components/richtextbox.h"
#include "components/webbrowserfactory.h"
#include "fakewebbrowser.h"
#include "favorites/frminternetshortcut.h"
#include "platform/commandline.h"
#include "platform/datafolder.h"
#include "preferences/frmpreferences.h"
#include "testdrives.h"
#include "windowteardown.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextDocument>
#include <QtTest>

namespace {
// A caption as the user reads it: no access key marks, no trailing blanks.
QString readable(QString caption)
{
    caption.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    return caption.simplified();
}

QString simplifiedText(const QString &text)
{
    QString result = text;
    result.replace(QChar::Nbsp, QLatin1Char(' '));
    return result.simplified();
}
} // namespace

// The help files that the program ships describe it as built: every menu, menu item,
// toolbar button and window text the user meets is named in both of them.
class TestHelpFiles : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void gettingStartedComesFirst();
    void everyCaptionIsDescribed_data();
    void everyCaptionIsDescribed();
    void commandLineIsDescribed();

private:
    QStringList m_captions;
    QString m_htmlText;
    QString m_html;   // the file's markup
    QString m_rtfText;
};

void TestHelpFiles::initTestCase()
{
    const QString data = DataFolder::path();
    QFile html(data + QStringLiteral("/help.htm"));
    QVERIFY(html.open(QIODevice::ReadOnly));
    QTextDocument document;
    m_html = QString::fromUtf8(html.readAll());
    document.setHtml(m_html);
    m_htmlText = simplifiedText(document.toPlainText());
    RichTextBox rtf;
    QVERIFY(rtf.LoadFile(data + QStringLiteral("/help.rtf"), RichTextBox::RichText));
    m_rtfText = simplifiedText(rtf.Text());
    QVERIFY(m_htmlText.startsWith(QStringLiteral("Zarneth Pellisto Help")));
    QVERIFY(m_rtfText.startsWith(QStringLiteral("Zarneth Pellisto Help")));

    // The windows as the program builds them, with a fake engine in the browser window.
    WebBrowserFactory::setCreator([](QWidget *parent) { return new FakeWebBrowser(parent); });
    frmMain *frame = frmMain::instance();
    for (QMenu *menu : frame->menuBar()->findChildren<QMenu *>()) {
        m_captions << readable(menu->title());
        for (QAction *item : menu->actions()) {
            if (!item->isSeparator())
                m_captions << readable(item->text());
        }
    }
    auto *browser = qobject_cast<frmBrowser *>(frame->ActiveForm());
    QVERIFY(browser);
    for (const char *key : {"Back", "Forward", "Stop", "Refresh", "Home", "Print", "Search", "StartPage",
                            "Favorites", "Question"}) {
        QAction *button = browser->findChild<BrowserToolBar *>(QStringLiteral("tbToolBar"))
                              ->button(QString::fromLatin1(key));
        QVERIFY2(button, key);
        m_captions << readable(button->text()) << button->toolTip();
    }
    QVERIFY(!browser->findChild<QLabel *>(QStringLiteral("lblAddress"))->text().isEmpty());
    m_captions << browser->findChild<QLabel *>(QStringLiteral("lblAddress"))->text();
    for (QWidget *window : {static_cast<QWidget *>(Frmpreferences::instance()),
                            static_cast<QWidget *>(frminternetshortcut::instance())}) {
        for (QLabel *label : window->findChildren<QLabel *>())
            m_captions << label->text();
        for (QPushButton *button : window->findChildren<QPushButton *>())
            m_captions << button->text();
    }
    m_captions.removeAll(QString());
    m_captions.removeDuplicates();
}

// The first thing below the title is a guide in plain words; each of its topics is a
// link to a section of it further down, and each section says what the user needs.
void TestHelpFiles::gettingStartedComesFirst()
{
    QVERIFY2(m_htmlText.startsWith(QStringLiteral("Zarneth Pellisto Help Getting started ")),
             qPrintable(m_htmlText.left(80)));
    const qsizetype start = m_html.indexOf(QStringLiteral("<section id=\"gettingstarted\">"));
    QVERIFY(start > 0);
    QVERIFY(start < m_html.indexOf(QStringLiteral("<h2")));
    const qsizetype end = m_html.indexOf(QStringLiteral("</section>"), start);
    QVERIFY(end > start);
    const QString section = m_html.mid(start, end - start);

    // Each topic with the words its section must hold.
    const QList<QPair<QString, QStringList>> topics = {
        {QStringLiteral("visit"), {QStringLiteral("http://"), QStringLiteral("searches the web"),
                                   QStringLiteral("press Enter")}},
        {QStringLiteral("biggertext"), {QStringLiteral("Ctrl and press the plus key"), QStringLiteral("Ctrl and minus"),
                                        QStringLiteral("Ctrl and 0")}},
        {QStringLiteral("keepfavorites"), {QStringLiteral("Favorites &gt; Add To Olvane and Internet Explorer"),
                                           QStringLiteral("Favorites &gt; Launch Internet Explorer Favorites")}},
        {QStringLiteral("downloads"), {QStringLiteral("Open"), QStringLiteral("Show in Folder")}},
        {QStringLiteral("printing"), {QStringLiteral("Print to File (PDF)"), QStringLiteral("status")}},
        {QStringLiteral("closedwindow"), {QStringLiteral("Window &gt; Reopen Closed Window"),
                                          QStringLiteral("Ctrl,\nShift and T")}},
    };
    static const QRegularExpression link(QStringLiteral("<li><a href=\"#([a-z]+)\">"));
    QStringList linked;
    for (auto match = link.globalMatch(section); match.hasNext();)
        linked << match.next().captured(1);
    QStringList expected;
    for (const auto &topic : topics)
        expected << topic.first;
    QCOMPARE(linked, expected);

    const qsizetype list = section.indexOf(QStringLiteral("</ul>"));
    qsizetype previous = list;
    for (const auto &topic : topics) {
        const qsizetype heading = section.indexOf(QStringLiteral("<h3 id=\"%1\">").arg(topic.first));
        QVERIFY2(heading > previous, qPrintable(topic.first));   // below the list, in its order
        QCOMPARE(m_html.count(QStringLiteral("id=\"%1\"").arg(topic.first)), 1);
        previous = heading;
        const qsizetype next = section.indexOf(QStringLiteral("<h3"), heading + 1);
        const QString text = section.mid(heading, next < 0 ? -1 : next - heading);
        for (const QString &words : topic.second)
            QVERIFY2(text.contains(words), qPrintable(topic.first + QStringLiteral(": ") + words));
    }
    // Every link of the whole page leads somewhere in it.
    static const QRegularExpression anyLink(QStringLiteral("href=\"#([^\"]+)\""));
    for (auto match = anyLink.globalMatch(m_html); match.hasNext();) {
        const QString target = match.next().captured(1);
        QVERIFY2(m_html.contains(QStringLiteral("id=\"%1\"").arg(target)), qPrintable(target));
    }
}

void TestHelpFiles::cleanupTestCase()
{
    deleteSingleInstanceWindows();
    WebBrowserFactory::setCreator({});
}

void TestHelpFiles::everyCaptionIsDescribed_data()
{
    QTest::addColumn<QString>("caption");
    // Rows from the windows the program builds; the list is checked for its size, so a
    // broken collection cannot pass as an empty table.
    QVERIFY(m_captions.size() > 40);
    for (const QString &caption : m_captions)
        QTest::newRow(qPrintable(caption)) << caption;
}

void TestHelpFiles::everyCaptionIsDescribed()
{
    QFETCH(QString, caption);
    QVERIFY2(m_htmlText.contains(caption), "not in help.htm");
    QVERIFY2(m_rtfText.contains(caption), "not in help.rtf");
}

// The help page says what the usage text lists.
void TestHelpFiles::commandLineIsDescribed()
{
    const QString usage = CommandLine::usage();
    for (const char *option : {"--help", "-h", "--version", "-v", "--"}) {
        QVERIFY2(usage.contains(QLatin1String(option)), option);
        const QRegularExpression named(QStringLiteral("(^|[\\s(])%1($|[\\s),.])")
                                               .arg(QRegularExpression::escape(QLatin1String(option))));
        QVERIFY2(m_htmlText.contains(named), option);
    }
    QVERIFY(m_htmlText.contains(QStringLiteral("pellisto ADDRESS...")));
    QVERIFY(m_htmlText.contains(QStringLiteral("exit status 2")));
}

QTEST_MAIN(TestHelpFiles)
#include "tst_helpfiles.moc"
