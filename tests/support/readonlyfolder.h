#pragma once

#include <QString>

// Makes a folder refuse new files while the object lives: its permissions for an ordinary
// user, its immutable attribute for root (whom permissions do not stop).
class ReadOnlyFolder
{
public:
    explicit ReadOnlyFolder(const QString &folder);
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder &) = delete;
    ReadOnlyFolder &operator=(const ReadOnlyFolder &) = delete;

    // False when this system does not let the folder be made read-only (say, root in a
    // container without the right to set the attribute).
    bool isReadOnly() const { return m_readOnly; }
    // What a write into the folder is told: the system's text for its refusal.
    QString refusal() const;

private:
    QString m_folder;
    bool m_readOnly = false;
    bool m_immutable = false;
};
