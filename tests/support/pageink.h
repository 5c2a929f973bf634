#pragma once

#include <QImage>
#include <QRect>

// The marks on a printed or rendered page: what tests compare when a page reaches paper as
// a picture, with no text to read back.
namespace PageInk {

// The box holding every dark pixel of a page in Format_Grayscale8; empty for a blank page.
inline QRect inkBox(const QImage &page)
{
    QRect box;
    for (int y = 0; y < page.height(); ++y) {
        const uchar *line = page.constScanLine(y);
        for (int x = 0; x < page.width(); ++x) {
            if (line[x] < 128)
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

// The marks cut to their box and brought to one size, so a page printed on other paper or
// at another scale still compares with its document. Null for a blank page.
inline QImage inkOf(const QImage &page, qreal *aspect)
{
    const QRect box = inkBox(page);
    if (box.isEmpty())
        return {};
    *aspect = qreal(box.width()) / box.height();
    return page.copy(box).scaled(240, 40, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// The share of pixels dark in one of two pictures of the same size and light in the other.
inline qreal inkDifference(const QImage &a, const QImage &b)
{
    int differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x)
            differing += (a.constScanLine(y)[x] < 128) != (b.constScanLine(y)[x] < 128);
    }
    return qreal(differing) / (a.width() * a.height());
}

} // namespace PageInk
