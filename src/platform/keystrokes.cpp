#include "keystrokes.h"

#include <QApplication>
#include <QHash>
#include <QKeyEvent>
#include <QWidget>

namespace {

using Keystrokes::Stroke;

// More repeats, keystrokes in all or groups in groups than these is not a keystroke string
// a program means to send. The groups are parsed by recursion, so their depth also bounds
// the stack; the keystrokes bound the memory a short string with repeat counts could take.
constexpr int MaxRepeat = 1000;
constexpr int MaxStrokes = 100000;
constexpr int MaxGroupDepth = 100;

struct NamedKey {
    int key;
    Qt::KeyboardModifiers modifiers;
    const char *text;
};

const QHash<QString, NamedKey> &namedKeys()
{
    static const QHash<QString, NamedKey> keys = [] {
        QHash<QString, NamedKey> k{
            {QStringLiteral("ENTER"), {Qt::Key_Return, {}, ""}},
            {QStringLiteral("TAB"), {Qt::Key_Tab, {}, ""}},
            {QStringLiteral("ESC"), {Qt::Key_Escape, {}, ""}},
            {QStringLiteral("BACKSPACE"), {Qt::Key_Backspace, {}, ""}},
            {QStringLiteral("BS"), {Qt::Key_Backspace, {}, ""}},
            {QStringLiteral("BKSP"), {Qt::Key_Backspace, {}, ""}},
            {QStringLiteral("DEL"), {Qt::Key_Delete, {}, ""}},
            {QStringLiteral("DELETE"), {Qt::Key_Delete, {}, ""}},
            {QStringLiteral("INSERT"), {Qt::Key_Insert, {}, ""}},
            {QStringLiteral("INS"), {Qt::Key_Insert, {}, ""}},
            {QStringLiteral("HOME"), {Qt::Key_Home, {}, ""}},
            {QStringLiteral("END"), {Qt::Key_End, {}, ""}},
            {QStringLiteral("LEFT"), {Qt::Key_Left, {}, ""}},
            {QStringLiteral("RIGHT"), {Qt::Key_Right, {}, ""}},
            {QStringLiteral("UP"), {Qt::Key_Up, {}, ""}},
            {QStringLiteral("DOWN"), {Qt::Key_Down, {}, ""}},
            {QStringLiteral("PGUP"), {Qt::Key_PageUp, {}, ""}},
            {QStringLiteral("PGDN"), {Qt::Key_PageDown, {}, ""}},
            {QStringLiteral("BREAK"), {Qt::Key_Pause, {}, ""}},
            {QStringLiteral("HELP"), {Qt::Key_Help, {}, ""}},
            {QStringLiteral("PRTSC"), {Qt::Key_Print, {}, ""}},
            {QStringLiteral("CAPSLOCK"), {Qt::Key_CapsLock, {}, ""}},
            {QStringLiteral("NUMLOCK"), {Qt::Key_NumLock, {}, ""}},
            {QStringLiteral("SCROLLLOCK"), {Qt::Key_ScrollLock, {}, ""}},
            {QStringLiteral("ADD"), {Qt::Key_Plus, Qt::KeypadModifier, "+"}},
            {QStringLiteral("SUBTRACT"), {Qt::Key_Minus, Qt::KeypadModifier, "-"}},
            {QStringLiteral("MULTIPLY"), {Qt::Key_Asterisk, Qt::KeypadModifier, "*"}},
            {QStringLiteral("DIVIDE"), {Qt::Key_Slash, Qt::KeypadModifier, "/"}},
        };
        for (int n = 1; n <= 16; ++n)
            k.insert(QStringLiteral("F%1").arg(n), {Qt::Key_F1 + n - 1, {}, ""});
        return k;
    }();
    return keys;
}

Qt::KeyboardModifier modifierOf(QChar c)
{
    switch (c.unicode()) {
    case '+': return Qt::ShiftModifier;
    case '^': return Qt::ControlModifier;
    case '%': return Qt::AltModifier;
    default: return Qt::NoModifier;
    }
}

// A character typed as itself. An upper-case letter is typed with Shift, except as part
// of a Ctrl or Alt combination, which names the key ("^P" is Ctrl+P).
Stroke characterStroke(QChar c, Qt::KeyboardModifiers modifiers)
{
    const bool shortcut = modifiers & (Qt::ControlModifier | Qt::AltModifier);
    if (!shortcut && c.isUpper() && c.toLower() != c)
        modifiers |= Qt::ShiftModifier;
    QString text;
    if (!shortcut)
        text = (modifiers & Qt::ShiftModifier) ? c.toUpper() : c;
    return {int(c.toUpper().unicode()), modifiers, text};
}

// "{...}" at position i: a named key or a single character, with an optional repeat count.
bool parseBraces(const QString &s, qsizetype &i, Qt::KeyboardModifiers modifiers, QList<Stroke> &out)
{
    // The first character inside may itself be a closing brace ("{}}").
    const qsizetype close = s.indexOf(QLatin1Char('}'), i + 2);
    if (close < 0)
        return false;
    QString name = s.mid(i + 1, close - i - 1);
    i = close + 1;

    int count = 1;
    const qsizetype blank = name.lastIndexOf(QLatin1Char(' '));
    if (blank > 0 && blank + 1 < name.size()) {
        bool ok = false;
        const QString digits = name.mid(blank + 1);
        count = digits.toInt(&ok);
        if (!ok || count < 0 || count > MaxRepeat || digits.startsWith(QLatin1Char('+')))
            return false;
        name.truncate(blank);
    }

    if (count > MaxStrokes - out.size())
        return false;
    Stroke stroke;
    if (name.size() == 1) {
        stroke = characterStroke(name.at(0), modifiers);
    } else {
        const auto found = namedKeys().constFind(name.toUpper());
        if (found == namedKeys().constEnd())
            return false;
        stroke = {found->key, modifiers | found->modifiers, QString::fromLatin1(found->text)};
    }
    for (int n = 0; n < count; ++n)
        out.append(stroke);
    return true;
}

// A sequence up to the end of the string, or up to the ")" that closes a group (depth > 0).
bool parseSequence(const QString &s, qsizetype &i, Qt::KeyboardModifiers held, int depth, QList<Stroke> &out)
{
    const bool inGroup = depth > 0;
    while (i < s.size()) {
        if (out.size() > MaxStrokes)
            return false;
        if (s.at(i) == QLatin1Char(')')) {
            ++i;
            return inGroup;
        }
        Qt::KeyboardModifiers modifiers = held;
        while (i < s.size() && modifierOf(s.at(i)) != Qt::NoModifier)
            modifiers |= modifierOf(s.at(i++));
        if (i == s.size())
            return false;
        const QChar c = s.at(i);
        if (c == QLatin1Char('(')) {
            ++i;
            if (depth == MaxGroupDepth || !parseSequence(s, i, modifiers, depth + 1, out))
                return false;
        } else if (c == QLatin1Char('{')) {
            if (!parseBraces(s, i, modifiers, out))
                return false;
        } else if (c == QLatin1Char('~')) {
            out.append({Qt::Key_Return, modifiers, QString()});
            ++i;
        } else if (c == QLatin1Char('}') || c == QLatin1Char(')')) {
            return false;
        } else {
            out.append(characterStroke(c, modifiers));
            ++i;
        }
    }
    return !inGroup;
}

} // namespace

namespace Keystrokes {

std::optional<QList<Stroke>> parse(const QString &notation)
{
    QList<Stroke> strokes;
    qsizetype i = 0;
    if (!parseSequence(notation, i, Qt::NoModifier, 0, strokes) || strokes.size() > MaxStrokes)
        return std::nullopt;
    return strokes;
}

bool send(const QString &notation)
{
    QWidget *target = QApplication::focusWidget();
    const std::optional<QList<Stroke>> strokes = parse(notation);
    if (!target || !strokes)
        return false;
    // Posted, not sent: the caller goes on at once, as with keystrokes queued for the
    // window system. A posted key press still reaches the shortcuts first.
    for (const Stroke &stroke : *strokes) {
        QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, stroke.key, stroke.modifiers, stroke.text));
        QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, stroke.key, stroke.modifiers, stroke.text));
    }
    return true;
}

} // namespace Keystrokes
