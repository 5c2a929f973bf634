#pragma once

#include <QObject>

#include <memory>

// The state of the lock keys and the insert toggle, for the status bar. On xcb it reads
// the X keyboard indicators; elsewhere it follows the key events the application sees.
class LockKeys : public QObject
{
    Q_OBJECT
public:
    enum Key { Caps, Num, Insert, Scroll };
    Q_ENUM(Key)

    explicit LockKeys(QObject *parent = nullptr);
    ~LockKeys() override;

    bool isOn(Key key) const;

signals:
    void changed(LockKeys::Key key, bool on);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
