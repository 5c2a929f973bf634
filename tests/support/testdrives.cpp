/*
 * Redirects the environment variables that decide where the program keeps its data into a
 * temporary folder, and puts them back afterwards. The constructor saves each old value before
 * overwriting it, and the destructor restores or unsets it. The path methods build on the same
 * folder, so files written through writeFile() land below the drives root that the variable names.
 * Code that reads the variables has to do so after construction.
 */
#include "testdrives.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace {
// Plain mapping for test set-up: drive letter lower-cased, components as written.
QString mapLiterally(const QString &root, const QString &path)
{
    // With root /t/drives, "C:\Temp\a.txt" becomes "/t/drives/c/Temp/a.txt". A path without a
    // drive letter only has its slashes turned and is taken as a host path.
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (p.size() >= 2 && p.at(1) == QLatin1Char(':'))
        return root + QLatin1Char('/') + p.at(0).toLower() + p.mid(2);
    return p;
}
} // namespace

TestDrives::TestDrives()
{
    // qgetenv() gives an empty array both for an unset and for an empty variable, so whether it
    // was set is kept apart.
    m_hadDrives = qEnvironmentVariableIsSet("PELLISTO_DRIVES");
    m_oldDrives = qgetenv("PELLISTO_DRIVES");
    m_hadXdgDataHome = qEnvironmentVariableIsSet("XDG_DATA_HOME");
    m_oldXdgDataHome = qgetenv("XDG_DATA_HOME");
    QDir(m_dir.path()).mkpath(QStringLiteral("drives/c"));
    QDir(m_dir.path()).mkpath(QStringLiteral("xdg"));
    qputenv("PELLISTO_DRIVES", root().toLocal8Bit());
    qputenv("XDG_DATA_HOME", (m_dir.path() + QStringLiteral("/xdg")).toLocal8Bit());
    // The program's session, settings and the engine's page cache stay apart from the
    // user's as well.
    for (const char *name : {"XDG_STATE_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"}) {
        m_oldFolders.append({name, qEnvironmentVariableIsSet(name), qgetenv(name)});
        // XDG_STATE_HOME gives the folder "xdg_state_home"; stateHome(), configHome() and
        // cacheHome() spell out these names and must stay in step.
        const QString folder = m_dir.path() + QStringLiteral("/") + QString::fromLatin1(name).toLower();
        QDir().mkpath(folder);
        qputenv(name, folder.toLocal8Bit());
    }
}

TestDrives::~TestDrives()
{
    // This body runs before m_dir is destroyed, so the variables stop pointing into the folder
    // before it is removed.
    if (m_hadDrives)
        qputenv("PELLISTO_DRIVES", m_oldDrives);
    else
        qunsetenv("PELLISTO_DRIVES");
    if (m_hadXdgDataHome)
        qputenv("XDG_DATA_HOME", m_oldXdgDataHome);
    else
        qunsetenv("XDG_DATA_HOME");
    for (const OldVariable &old : std::as_const(m_oldFolders)) {
        if (old.wasSet)
            qputenv(old.name, old.value);
        else
            qunsetenv(old.name);
    }
}

QString TestDrives::stateHome() const { return m_dir.path() + QStringLiteral("/xdg_state_home"); }

QString TestDrives::configHome() const { return m_dir.path() + QStringLiteral("/xdg_config_home"); }

QString TestDrives::cacheHome() const { return m_dir.path() + QStringLiteral("/xdg_cache_home"); }

QString TestDrives::dataHome() const { return m_dir.path() + QStringLiteral("/xdg"); }

QString TestDrives::folder() const { return m_dir.path(); }

QString TestDrives::root() const { return m_dir.path() + QStringLiteral("/drives"); }

QString TestDrives::hostPath(const QString &windowsPath) const
{
    return mapLiterally(root(), windowsPath);
}

bool TestDrives::writeFile(const QString &windowsPath, const QByteArray &content) const
{
    const QString path = hostPath(windowsPath);
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QFile file(path);
    // A write that stores fewer bytes than asked counts as a failure.
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

QByteArray TestDrives::readFile(const QString &hostPath)
{
    QFile file(hostPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList TestDrives::filesHolding(const QString &folder, const QByteArray &text)
{
    const QString string = QString::fromUtf8(text);
    QByteArray utf16be;
    QByteArray utf16le;
    for (QChar c : string) {
        // Builds the text in both byte orders, without a byte order mark: "A" (U+0041) becomes 00
        // 41 and 41 00.
        utf16be.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xff));
        utf16le.append(char(c.unicode() & 0xff)).append(char(c.unicode() >> 8));
    }
    QStringList found;
    // Hidden entries are asked for explicitly, since the iterator would otherwise pass over names
    // that begin with a dot.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QByteArray bytes = readFile(path);
        if (bytes.contains(text) || bytes.contains(utf16be) || bytes.contains(utf16le))
            found << path;
    }
    return found;
}
