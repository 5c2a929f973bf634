#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A private drives folder for one test: PELLISTO_DRIVES, XDG_DATA_HOME, XDG_STATE_HOME,
// XDG_CONFIG_HOME and XDG_CACHE_HOME point into a temporary folder while the object lives,
// so no test touches the user's files.
class TestDrives
{
public:
    TestDrives();
    ~TestDrives();

    bool isValid() const { return m_dir.isValid(); }
    QString root() const;                     // the drives root
    QString stateHome() const;                // XDG_STATE_HOME (the session)
    QString configHome() const;               // XDG_CONFIG_HOME (the settings)
    QString dataHome() const;                 // XDG_DATA_HOME (history, the engine's storage)
    QString cacheHome() const;                // XDG_CACHE_HOME (the engine's page cache)
    // The temporary folder that holds all of the above.
    QString folder() const;
    // Host path of a Windows path such as "C:\Program Files\..." below root().
    QString hostPath(const QString &windowsPath) const;
    // Writes a file (creating its folders) at a Windows or host path; false on failure.
    bool writeFile(const QString &windowsPath, const QByteArray &content) const;
    // A host file's bytes; empty when it cannot be read.
    static QByteArray readFile(const QString &hostPath);
    // Every file below folder that holds text, in UTF-8 or in either UTF-16 (as QDataStream
    // and the web engine write strings); links are not followed.
    static QStringList filesHolding(const QString &folder, const QByteArray &text);

private:
    QTemporaryDir m_dir;
    QByteArray m_oldDrives;
    QByteArray m_oldXdgDataHome;
    bool m_hadDrives = false;
    bool m_hadXdgDataHome = false;
    struct OldVariable
    {
        const char *name;
        bool wasSet;
        QByteArray value;
    };
    QList<OldVariable> m_oldFolders;
};
