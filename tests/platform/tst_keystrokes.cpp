/*
 * Checks a notation for keystrokes, from parsing to the effect on widgets. Keystrokes::parse()
 * turns text such as "^P" into a list of strokes, or into no value if the notation is wrong.
 * Keystrokes::send() posts the strokes as key events to the widget with the focus, so tests of
 * send() first get a window active through focusOn() and then let the event loop run. KeyRecorder,
 * a line edit and a shortcut show what the events do on arrival.
 */
#include "eventloopwait.h"
#include "platform/keystrokes.h"

#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QShortcut>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

using Keystrokes::Stroke;

namespace {

constexpr Qt::KeyboardModifiers None = Qt::NoModifier;
constexpr Qt::KeyboardModifiers Shift = Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers Ctrl = Qt::ControlModifier;
constexpr Qt::KeyboardModifiers Alt = Qt::AltModifier;

// Gives one stroke as readable text, so that a failed comparison shows keys instead of numbers:
// Key_P with Ctrl and no text becomes "Ctrl+P ''".
QString describe(int key, Qt::KeyboardModifiers modifiers, const QString &text)
{
    return QKeySequence(QKeyCombination(modifiers, Qt::Key(key))).toString(QKeySequence::PortableText)
           + QStringLiteral(" '") + text + QLatin1Char('\'');
}

QStringList describe(const QList<Stroke> &strokes)
{
    QStringList out;
    for (const Stroke &s : strokes)
        out << describe(s.key, s.modifiers, s.text);
    return out;
}

QList<Stroke> repeated(const Stroke &stroke, int count) { return QList<Stroke>(count, stroke); }

// Records the key events it gets, as "press <key>" / "release <key>".
class KeyRecorder : public QWidget
{
public:
    // A plain QWidget starts with the policy Qt::NoFocus.
    KeyRecorder() { setFocusPolicy(Qt::StrongFocus); }
    QStringList events;

protected:
    // The base class is not called, as it would ignore the event and so pass it on to the parent
    // widget.
    void keyPressEvent(QKeyEvent *e) override { events << "press " + describe(e->key(), e->modifiers(), e->text()); }
    void keyReleaseEvent(QKeyEvent *e) override { events << "release " + describe(e->key(), e->modifiers(), e->text()); }
};

// The order matters: a widget becomes QApplication::focusWidget() only in the active window, so
// the window is shown and activated before the focus is set. Returns false if either wait runs
// out, which the callers turn into a failed test.
bool focusOn(QWidget *window, QWidget *target)
{
    window->show();
    QApplication::setActiveWindow(window);
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window))
        return false;
    target->setFocus();
    return QTest::qWaitFor([target] { return QApplication::focusWidget() == target; });
}

} // namespace

Q_DECLARE_METATYPE(QList<Stroke>)

class TestKeystrokes : public QObject
{
    Q_OBJECT

private slots:
    void parse_data()
    {
        QTest::addColumn<QString>("notation");
        QTest::addColumn<QList<Stroke>>("expected");

        // With Ctrl or Alt a letter names a key and types nothing: the text is empty, and the
        // capital P does not add Shift. "^p" in the next row gives the same stroke.
        QTest::newRow("Ctrl+P, as the print command sends it") << "^P" << QList<Stroke>{{Qt::Key_P, Ctrl, ""}};
        QTest::newRow("Ctrl+p") << "^p" << QList<Stroke>{{Qt::Key_P, Ctrl, ""}};
        QTest::newRow("Alt+F") << "%F" << QList<Stroke>{{Qt::Key_F, Alt, ""}};
        QTest::newRow("Ctrl+Shift+Tab") << "^+{TAB}" << QList<Stroke>{{Qt::Key_Tab, Ctrl | Shift, ""}};
        // Without Ctrl or Alt the case counts: "B" becomes the B key with Shift and the text "B",
        // while "a" has no modifier.
        QTest::newRow("plain text") << "aB1 " << QList<Stroke>{{Qt::Key_A, None, "a"}, {Qt::Key_B, Shift, "B"},
                                                                {Qt::Key_1, None, "1"}, {Qt::Key_Space, None, " "}};
        QTest::newRow("Shift types capitals") << "+a" << QList<Stroke>{{Qt::Key_A, Shift, "A"}};
        QTest::newRow("tilde is Enter") << "~" << QList<Stroke>{{Qt::Key_Return, None, ""}};
        QTest::newRow("named keys any case") << "{enter}{Tab}{ESC}{BACKSPACE}{BS}{BKSP}{DEL}{DELETE}"
            << QList<Stroke>{{Qt::Key_Return, None, ""}, {Qt::Key_Tab, None, ""}, {Qt::Key_Escape, None, ""},
                             {Qt::Key_Backspace, None, ""}, {Qt::Key_Backspace, None, ""}, {Qt::Key_Backspace, None, ""},
                             {Qt::Key_Delete, None, ""}, {Qt::Key_Delete, None, ""}};
        QTest::newRow("movement keys") << "{HOME}{END}{LEFT}{RIGHT}{UP}{DOWN}{PGUP}{PGDN}{INSERT}{INS}"
            << QList<Stroke>{{Qt::Key_Home, None, ""}, {Qt::Key_End, None, ""}, {Qt::Key_Left, None, ""},
                             {Qt::Key_Right, None, ""}, {Qt::Key_Up, None, ""}, {Qt::Key_Down, None, ""},
                             {Qt::Key_PageUp, None, ""}, {Qt::Key_PageDown, None, ""}, {Qt::Key_Insert, None, ""},
                             {Qt::Key_Insert, None, ""}};
        QTest::newRow("function keys") << "{F1}{f12}{F16}" << QList<Stroke>{{Qt::Key_F1, None, ""}, {Qt::Key_F12, None, ""},
                                                                            {Qt::Key_F16, None, ""}};
        QTest::newRow("keypad") << "{ADD}{subtract}" << QList<Stroke>{{Qt::Key_Plus, Qt::KeypadModifier, "+"},
                                                                      {Qt::Key_Minus, Qt::KeypadModifier, "-"}};
        // The character right after the opening brace is taken as the key, even if it is a brace
        // itself. So "{{}" types "{" and "{}}" types "}".
        QTest::newRow("literal specials") << "{+}{^}{%}{~}{(}{)}{{}{}}{[}"
            << QList<Stroke>{{Qt::Key_Plus, None, "+"}, {Qt::Key_AsciiCircum, None, "^"}, {Qt::Key_Percent, None, "%"},
                             {Qt::Key_AsciiTilde, None, "~"}, {Qt::Key_ParenLeft, None, "("}, {Qt::Key_ParenRight, None, ")"},
                             {Qt::Key_BraceLeft, None, "{"}, {Qt::Key_BraceRight, None, "}"}, {Qt::Key_BracketLeft, None, "["}};
        QTest::newRow("repeat count") << "{LEFT 3}" << repeated({Qt::Key_Left, None, ""}, 3);
        QTest::newRow("repeat a character") << "{x 2}" << repeated({Qt::Key_X, None, "x"}, 2);
        // The closing brace directly after the opening one is the key here, then come a blank and
        // the count, and the last brace ends the item.
        QTest::newRow("repeat a brace") << "{} 2}" << repeated({Qt::Key_BraceRight, None, "}"}, 2);
        QTest::newRow("repeat with modifier") << "+{TAB 2}" << repeated({Qt::Key_Tab, Shift, ""}, 2);
        // A count of zero is valid and leaves no stroke, so only the "a" remains.
        QTest::newRow("repeat zero") << "{ENTER 0}a" << QList<Stroke>{{Qt::Key_A, None, "a"}};
        QTest::newRow("blank in braces") << "{ }" << QList<Stroke>{{Qt::Key_Space, None, " "}};
        // Shift applies to each key in the group and ends with it: "a" and "b" become capitals,
        // "c" does not.
        QTest::newRow("group") << "+(ab)c" << QList<Stroke>{{Qt::Key_A, Shift, "A"}, {Qt::Key_B, Shift, "B"},
                                                            {Qt::Key_C, None, "c"}};
        // Inner modifiers add to those of the outer group and end with the inner one: b gets Ctrl
        // and Alt, c after it has only Ctrl again.
        QTest::newRow("nested group") << "^(a%(b)c)" << QList<Stroke>{{Qt::Key_A, Ctrl, ""}, {Qt::Key_B, Ctrl | Alt, ""},
                                                                      {Qt::Key_C, Ctrl, ""}};
        QTest::newRow("group without modifier") << "(ab)" << QList<Stroke>{{Qt::Key_A, None, "a"}, {Qt::Key_B, None, "b"}};
        QTest::newRow("modifier reaches one key only") << "^ab" << QList<Stroke>{{Qt::Key_A, Ctrl, ""}, {Qt::Key_B, None, "b"}};
        QTest::newRow("non-ASCII") << "é" << QList<Stroke>{{0xc9, None, "é"}};
        QTest::newRow("empty") << "" << QList<Stroke>{};
        // 100 levels are the most allowed; unknownNotation_data() has the row with 101.
        QTest::newRow("groups as deep as they may be")
            << QString(100, QLatin1Char('(')) + "a" + QString(100, QLatin1Char(')')) << QList<Stroke>{{Qt::Key_A, None, "a"}};
        // 100 items of 1000 strokes make 100000, the largest total accepted. Both the repeated and
        // the typed form are tried at this limit.
        QTest::newRow("as many repeated keystrokes as may be")
            << QStringLiteral("{a 1000}").repeated(100) << repeated({Qt::Key_A, None, "a"}, 100000);
        QTest::newRow("as many typed keystrokes as may be")
            << QString(100000, QLatin1Char('x')) << repeated({Qt::Key_X, None, "x"}, 100000);
    }
    void parse()
    {
        QFETCH(QString, notation);
        QFETCH(QList<Stroke>, expected);
        const std::optional<QList<Stroke>> strokes = Keystrokes::parse(notation);
        // An empty notation passes this check too: it gives a list without strokes, which is not
        // the same as no value.
        QVERIFY(strokes);
        // The descriptions are compared first for a readable message on failure. The next line
        // compares the strokes themselves, which is the exact check.
        QCOMPARE(describe(*strokes), describe(expected));
        QVERIFY(*strokes == expected);
    }

    void unknownNotation_data()
    {
        QTest::addColumn<QString>("notation");
        QTest::newRow("unknown key name") << "{PRINT}";
        QTest::newRow("unclosed brace") << "{ENTER";
        QTest::newRow("empty braces") << "{}";
        QTest::newRow("stray closing brace") << "a}";
        QTest::newRow("modifier at the end") << "a^";
        QTest::newRow("modifiers only") << "^+%";
        QTest::newRow("unclosed group") << "+(ab";
        QTest::newRow("stray closing parenthesis") << "ab)";
        QTest::newRow("modifier before closing parenthesis") << "+(a^)";
        QTest::newRow("bad count") << "{LEFT x}";
        QTest::newRow("negative count") << "{LEFT -1}";
        // Refused although 100000 strokes in all would be allowed: the count in a single pair of
        // braces has a lower limit of its own. 1000 is accepted above.
        QTest::newRow("huge count") << "{a 100000}";
        // The blank is followed by more text, so it is not the key that it is in "{ }", and "3" is
        // a count with nothing to repeat.
        QTest::newRow("count without key") << "{ 3}x";
        QTest::newRow("groups one too deep")
            << QString(101, QLatin1Char('(')) + "a" + QString(101, QLatin1Char(')'));
        // Parsed by recursion, this once ran out of stack.
        QTest::newRow("groups opened without end") << QString(1000000, QLatin1Char('('));
        // 100 times 1000 and one more is 100001, so the limit holds for the sum over all items and
        // not just within one.
        QTest::newRow("one repeated keystroke too many") << QStringLiteral("{a 1000}").repeated(100) + "{a 1}";
        QTest::newRow("one typed keystroke too many") << QString(100001, QLatin1Char('x'));
        // Half a megabyte of repeat counts once asked for two gigabytes of keystrokes.
        QTest::newRow("repeat counts beyond the memory") << QStringLiteral("{a 1000}").repeated(60000);
    }
    void unknownNotation()
    {
        QFETCH(QString, notation);
        QVERIFY(!Keystrokes::parse(notation));
        QVERIFY(!Keystrokes::send(notation));
    }

    void noFocusWidgetSendsNothing()
    {
        // Makes sure of the premise. Windows in the other tests are local variables, so none of
        // them is left to hold the focus.
        QVERIFY(!QApplication::focusWidget());
        QVERIFY(!Keystrokes::send(QStringLiteral("^P")));
    }

    void postsToTheFocusWidget_data()
    {
        QTest::addColumn<QString>("notation");
        QTest::addColumn<QStringList>("events");
        QTest::newRow("Ctrl+P") << "^P" << QStringList{"press Ctrl+P ''", "release Ctrl+P ''"};
        QTest::newRow("two keys") << "a{ENTER}"
                                  << QStringList{"press A 'a'", "release A 'a'", "press Return ''", "release Return ''"};
    }
    void postsToTheFocusWidget()
    {
        QFETCH(QString, notation);
        QFETCH(QStringList, events);
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        // Shares the window with the target but has no focus, to show that the keys go to the
        // focus widget alone. The window owns both through its layout and deletes them.
        auto *other = new KeyRecorder;
        auto *target = new KeyRecorder;
        layout->addWidget(other);
        layout->addWidget(target);
        QVERIFY(focusOn(&window, target));

        QVERIFY(Keystrokes::send(notation));
        // Posted, not delivered within the call.
        QVERIFY(target->events.isEmpty());
        // Runs the event loop until the posted events have arrived. Press and release of one key
        // come before those of the next.
        QTRY_COMPARE(target->events, events);
        QVERIFY(other->events.isEmpty());
    }

    void editsALineEdit_data()
    {
        QTest::addColumn<QString>("notation");
        QTest::addColumn<QString>("text");
        QTest::newRow("typing") << "Hello, World!" << "Hello, World!";
        QTest::newRow("Shift group") << "+(ab)c" << "ABc";
        // After "abc" the cursor moves two left, behind the "a", which {BS} removes: "bc". {END}d
        // gives "bcd", and {HOME}{DEL} removes the "b", leaving "cd".
        QTest::newRow("editing keys") << "abc{LEFT 2}{BS}{END}d{HOME}{DEL}" << "cd";
        QTest::newRow("select all and replace") << "xyz^a{DEL}q" << "q";
        QTest::newRow("literal specials") << "{+}{^}{%}{~}{{}{}}" << "+^%~{}";
    }
    void editsALineEdit()
    {
        QFETCH(QString, notation);
        QFETCH(QString, text);
        QLineEdit edit;
        // The line edit is its own window here, so it is both the window to activate and the
        // widget to focus.
        QVERIFY(focusOn(&edit, &edit));
        QVERIFY(Keystrokes::send(notation));
        QTRY_COMPARE(edit.text(), text);
    }

    void reachesShortcuts()
    {
        // The print shortcut of the web view is a QShortcut: a posted Ctrl+P must trigger it.
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *view = new KeyRecorder;
        layout->addWidget(view);
        auto *shortcut = new QShortcut(QKeySequence(QStringLiteral("Ctrl+P")), view);
        // The shortcut works only while the view or one of its children has the focus, so
        // focusOn() must succeed first.
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        QSignalSpy activated(shortcut, &QShortcut::activated);
        QVERIFY(focusOn(&window, view));

        QVERIFY(Keystrokes::send(QStringLiteral("^P")));
        // send() only posts the events, so the shortcut can't have fired before the event loop
        // runs.
        QCOMPARE(activated.count(), 0);
        QTRY_COMPARE(activated.count(), 1);
        // The key's release, posted with it, triggers nothing more.
        deliverPostedEvents();
        QCOMPARE(activated.count(), 1);
    }
};

QTEST_MAIN(TestKeystrokes)
#include "tst_keystrokes.moc"
