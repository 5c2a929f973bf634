#pragma once

#include <QIcon>
#include <QList>
#include <QObject>
#include <QString>

// A window's list of pictures for its toolbar, each under a key.
class ImageList : public QObject
{
    Q_OBJECT
public:
    explicit ImageList(QObject *parent = nullptr);

    void add(const QString &key, const QIcon &icon);
    // A null icon when there is no picture under that key.
    QIcon icon(const QString &key) const;
    int count() const { return int(m_images.size()); }

private:
    struct Image {
        QString key;
        QIcon icon;
    };
    QList<Image> m_images;
};
