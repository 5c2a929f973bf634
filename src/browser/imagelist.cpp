#include "imagelist.h"

ImageList::ImageList(QObject *parent) : QObject(parent) {}

void ImageList::add(const QString &key, const QIcon &icon)
{
    m_images.append({key, icon});
}

QIcon ImageList::icon(const QString &key) const
{
    for (const Image &image : m_images) {
        if (image.key == key)
            return image.icon;
    }
    return {};
}
