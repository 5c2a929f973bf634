#include "addressbox.h"
#include "browser/addresssuggestions.h"
#include "browser/frmbrowser.h"
#include "browserfixture.h"
#include "fakewebbrowser.h"
#include "favorites/favoriteaddresses.h"
#include "favorites/internetshortcut.h"
#include "framestandin.h"
#include "platform/browsinghistory.h"
#include "platform/drivemapping.h"
#include "platform/shellfolder.h"

#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// Suggestions under the address box of a browser window whose frame keeps a history.
class TestAddressSuggestions : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void bestFirst_data();
    void bestFirst();
    void atMostEight();
    void shownAndChosenWithTheKeyboard();
    void chosenWithAClick();
    void enterWithoutAChoiceSendsTheTypedText();
    void escapeHidesAndTheBoxKeepsItsKeys();
    void namedForScreenReaders();

private:
    bool addFavorite(const QString &name, const QString &address);
    void type(const QString &text);
    QStringList shownAddresses() const;

    // Members are destroyed in reverse order of declaration, so this order gives the same teardown
    // as cleanup(): whatever uses a thing goes before the thing itself.
    std::unique_ptr<BrowserFixture> m_fixture;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<BrowsingHistory> m_history;
    std::unique_ptr<FrameStandIn> m_frame;
    frmBrowser *m_window = nullptr;
    AddressSuggestions *m_suggestions = nullptr;
};

// A failed QVERIFY leaves init() at once, and QtTest then skips the test function, so no test runs
// on a half-built window.
void TestAddressSuggestions::init()
{
    m_fixture = std::make_unique<BrowserFixture>();
    QVERIFY(m_fixture->isValid());
    m_dir = std::make_unique<QTemporaryDir>();
    m_history = std::make_unique<BrowsingHistory>(m_dir->filePath(QStringLiteral("history.sqlite")));
    // 100 seconds back, so that the offsets below, in milliseconds, still lie in the past. They
    // set which visit is later: zoo at +20 is newer than the last news visit at +12.
    const qint64 at = QDateTime::currentMSecsSinceEpoch() - 100000;
    HistoryWriter &writer = m_history->writer();
    writer.record(QStringLiteral("https://www.example.org/"), QStringLiteral("Example home"), at);
    // Three visits against one for the other addresses: news ranks above zoo for "exam" although
    // zoo was visited later.
    for (int i = 0; i < 3; ++i)
        writer.record(QStringLiteral("http://127.0.0.1/news"), QStringLiteral("Daily example news"), at + 10 + i);
    writer.record(QStringLiteral("http://127.0.0.1/zoo"), QStringLiteral("Zoo of examples"), at + 20);
    writer.record(QStringLiteral("http://127.0.0.1/m%C3%BCller"), QStringLiteral("Über Müller"), at + 30);
    writer.flush();
    QVERIFY(addFavorite(QStringLiteral("Examples I keep"), QStringLiteral("http://127.0.0.1/kept")));

    m_frame = std::make_unique<FrameStandIn>();
    m_frame->historyForWindows = m_history.get();
    // The favorites folder as the program's frame gives it.
    m_frame->favoritesForWindows = [] {
        QList<FavoritePage> pages;
        for (const FavoriteAddresses::Favorite &favorite :
             FavoriteAddresses::read(ShellFolder::path(ShellFolder::Favorites)))
            pages.append({favorite.name, favorite.address});
        return pages;
    };
    m_frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_frame.get()));
    m_window = m_frame->newBrowserWindow();
    QVERIFY(m_window);
    m_window->parentWidget()->showMaximized();
    m_suggestions = m_window->findChild<AddressSuggestions *>();
    QVERIFY(m_suggestions);
    addressBox(m_window)->setFocus();
    QTRY_VERIFY(addressBox(m_window)->hasFocus());
}

void TestAddressSuggestions::cleanup()
{
    // The frame goes first, as it holds a plain pointer to the history; the history goes before
    // the folder its database file lies in.
    m_frame.reset();
    m_window = nullptr;
    m_history.reset();
    m_dir.reset();
    m_fixture.reset();
}

// Writes an internet shortcut into the favorites folder, where the frame's reader looks for it.
// The name becomes the file name, so it must be legal as one. False when the folder has no host
// path or cannot be made, or when no bytes are written.
bool TestAddressSuggestions::addFavorite(const QString &name, const QString &address)
{
    const QString folder = DriveMapping::toHostPath(ShellFolder::windowsPath(ShellFolder::Favorites));
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return false;
    QFile file(folder + QLatin1Char('/') + name + QStringLiteral(".url"));
    return file.open(QIODevice::WriteOnly) && file.write(InternetShortcut::fileContent(address)) > 0;
}

// Replaces the box's text key by key. With the old text selected, the first key overwrites it; an
// empty text sends no key and so leaves the old text in place.
void TestAddressSuggestions::type(const QString &text)
{
    addressBox(m_window)->lineEdit()->selectAll();
    for (const QChar c : text) {
        // QTest knows keys for ASCII only; other letters come as the text of a key, as an
        // input method sends them.
        if (c.unicode() < 128)
            QTest::keyClick(addressBox(m_window), c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, addressBox(m_window), Qt::Key_unknown, QString(c),
                                Qt::NoModifier);
    }
}

// Takes the addresses from the rows' user data, top to bottom, not from their visible text. A
// hidden popup and one shown without rows both give an empty list.
QStringList TestAddressSuggestions::shownAddresses() const
{
    QStringList list;
    if (!m_suggestions->isShown())
        return list;
    for (int i = 0; i < m_suggestions->popup()->count(); ++i)
        list.append(m_suggestions->popup()->item(i)->data(Qt::UserRole).toString());
    return list;
}

void TestAddressSuggestions::bestFirst_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("shown");
    // The address typed out first, then titles whose word starts so (the favorite before the
    // history), then the rest, most visited first.
    QTest::newRow("example") << "exam"
                             << QStringList{"https://www.example.org/", "http://127.0.0.1/kept",
                                            "http://127.0.0.1/news", "http://127.0.0.1/zoo"};
    QTest::newRow("other case") << "EXAMPLE H" << QStringList{"https://www.example.org/"};
    // All typed out: the favorite, then the most visited, then the latest.
    QTest::newRow("address with scheme") << "http://127" << QStringList{"http://127.0.0.1/kept", "http://127.0.0.1/news",
                                                                       "http://127.0.0.1/m%C3%BCller", "http://127.0.0.1/zoo"};
    QTest::newRow("non-ASCII title, other case") << "ÜBER" << QStringList{"http://127.0.0.1/m%C3%BCller"};
    // The address is stored with %C3%BC, the UTF-8 bytes of ü, so it matches only once unescaped.
    QTest::newRow("escaped address as read") << "127.0.0.1/mü" << QStringList{"http://127.0.0.1/m%C3%BCller"};
    // The address says "kept", so only the favorite's name can match.
    QTest::newRow("favorite name") << "keep" << QStringList{"http://127.0.0.1/kept"};
    QTest::newRow("nothing") << "qqq" << QStringList();
}

void TestAddressSuggestions::bestFirst()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, shown);
    type(typed);
    QCOMPARE(shownAddresses(), shown);
    // Typing goes on into the box while they show.
    QVERIFY(addressBox(m_window)->hasFocus());
    QCOMPARE(addressBox(m_window)->currentText(), typed);
}

void TestAddressSuggestions::atMostEight()
{
    // All twelve addresses match "many" by their path, as their titles are empty. There must be
    // more of them than MaximumShown, or the cap would not be reached.
    const qint64 at = QDateTime::currentMSecsSinceEpoch();
    for (int i = 0; i < 12; ++i)
        m_history->writer().record(QStringLiteral("http://127.0.0.1/many/%1").arg(i), QString(), at + i);
    m_history->writer().flush();
    type(QStringLiteral("many"));
    QCOMPARE(shownAddresses().size(), AddressSuggestions::MaximumShown);
}

void TestAddressSuggestions::shownAndChosenWithTheKeyboard()
{
    FakeWebBrowser *fake = BrowserFixture::fakeOf(m_window);
    // Taken before typing, so the check below allows exactly one new navigation, whatever the
    // window had already opened.
    const QStringList before = fake->navigatedAddresses();
    type(QStringLiteral("exam"));
    QVERIFY(m_suggestions->isShown());
    // No row is current at first: one Down goes to row 0, the next to row 1, the favorite.
    QTest::keyClick(addressBox(m_window), Qt::Key_Down);
    QTest::keyClick(addressBox(m_window), Qt::Key_Down);
    QCOMPARE(m_suggestions->popup()->currentRow(), 1);
    QTest::keyClick(addressBox(m_window), Qt::Key_Up);
    QTest::keyClick(addressBox(m_window), Qt::Key_Down);
    // The typed text stays until one is chosen.
    QCOMPARE(addressBox(m_window)->currentText(), QStringLiteral("exam"));
    QTest::keyClick(addressBox(m_window), Qt::Key_Return);
    QVERIFY(!m_suggestions->isShown());
    // Sent as a pick from the box's list is: the address in the box, then navigated to.
    QCOMPARE(fake->navigatedAddresses(), before + QStringList{"http://127.0.0.1/kept"});
    QCOMPARE(addressBox(m_window)->currentText(), QStringLiteral("http://127.0.0.1/kept"));
}

void TestAddressSuggestions::chosenWithAClick()
{
    FakeWebBrowser *fake = BrowserFixture::fakeOf(m_window);
    const QStringList before = fake->navigatedAddresses();
    type(QStringLiteral("zoo"));
    QCOMPARE(shownAddresses(), QStringList{"http://127.0.0.1/zoo"});
    QListWidget *popup = m_suggestions->popup();
    // Item views take mouse events on their viewport, and visualItemRect() is in its coordinates,
    // so the click goes there and not to the list widget.
    QTest::mouseClick(popup->viewport(), Qt::LeftButton, {}, popup->visualItemRect(popup->item(0)).center());
    QCOMPARE(fake->navigatedAddresses(), before + QStringList{"http://127.0.0.1/zoo"});
    QVERIFY(!m_suggestions->isShown());
}

void TestAddressSuggestions::enterWithoutAChoiceSendsTheTypedText()
{
    FakeWebBrowser *fake = BrowserFixture::fakeOf(m_window);
    const QStringList before = fake->navigatedAddresses();
    type(QStringLiteral("Example"));
    QVERIFY(m_suggestions->isShown());
    QTest::keyClick(addressBox(m_window), Qt::Key_Return);
    QVERIFY(!m_suggestions->isShown());
    // Exactly what was typed, once; not the first suggestion.
    QCOMPARE(fake->navigatedAddresses(), before + QStringList{"Example"});
    // Down then Up back onto the typed text is no choice either.
    type(QStringLiteral("zoo"));
    // Down makes the only match current; Up from there leaves no row current, so Enter sends "zoo"
    // and not the full address.
    QTest::keyClick(addressBox(m_window), Qt::Key_Down);
    QTest::keyClick(addressBox(m_window), Qt::Key_Up);
    QTest::keyClick(addressBox(m_window), Qt::Key_Return);
    // The parentheses keep the comma between the strings from splitting the macro's arguments;
    // braces alone would not.
    QCOMPARE(fake->navigatedAddresses(), before + QStringList({"Example", "zoo"}));
}

void TestAddressSuggestions::escapeHidesAndTheBoxKeepsItsKeys()
{
    FakeWebBrowser *fake = BrowserFixture::fakeOf(m_window);
    // Gives the box's own list an entry, so that Down has somewhere to go once the popup is
    // hidden.
    addressBox(m_window)->insertItem(0, QStringLiteral("http://127.0.0.1/listed"));
    const QStringList before = fake->navigatedAddresses();
    type(QStringLiteral("zoo"));
    QVERIFY(m_suggestions->isShown());
    QTest::keyClick(addressBox(m_window), Qt::Key_Escape);
    QVERIFY(!m_suggestions->isShown());
    QCOMPARE(addressBox(m_window)->currentText(), QStringLiteral("zoo"));
    QCOMPARE(fake->navigatedAddresses(), before);
    // Hidden, Down is the box's own again: it steps onto its list's top entry.
    QTest::keyClick(addressBox(m_window), Qt::Key_Down);
    QCOMPARE(addressBox(m_window)->currentText(), QStringLiteral("http://127.0.0.1/listed"));
    QVERIFY(!m_suggestions->isShown());
    // The window writing an address suggests nothing.
    m_window->navigationRequest(QStringLiteral("http://127.0.0.1/zoo"), frmBrowser::WriteAddressBox);
    // That address matches the zoo page in the history, so the popup stays hidden because the text
    // was written rather than typed, not for want of a match.
    QVERIFY(!m_suggestions->isShown());
}

void TestAddressSuggestions::namedForScreenReaders()
{
    // "exam" puts a history page in row 0 and the favorite in row 1, so both spoken forms are
    // checked: kind, title, address.
    type(QStringLiteral("exam"));
    QListWidget *popup = m_suggestions->popup();
    QCOMPARE(popup->accessibleName(), QStringLiteral("Address suggestions"));
    QCOMPARE(popup->item(0)->data(Qt::AccessibleTextRole).toString(),
             QStringLiteral("History: Example home, https://www.example.org/"));
    QCOMPARE(popup->item(1)->data(Qt::AccessibleTextRole).toString(),
             QStringLiteral("Favorite: Examples I keep, http://127.0.0.1/kept"));
    // The focus stays in the box, which a screen reader goes on reading.
    QVERIFY(popup->focusPolicy() == Qt::NoFocus);
    QVERIFY(addressBox(m_window)->hasFocus());
}

QTEST_MAIN(TestAddressSuggestions)
#include "tst_addresssuggestions.moc"
