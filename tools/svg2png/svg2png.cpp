// svg2png SVG SIZE PNG: draws the SVG file into a SIZE x SIZE PNG with a transparent
// background.

#include <QGuiApplication>
#include <QImage>
#include <QStringList>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    // Taken from Qt rather than argv, because Qt removes the options it handles itself, such as
    // -platform.
    const QStringList arguments = QCoreApplication::arguments();
    bool sizeRead = false;
    // The four arguments include the program's name. With any other number sizeRead stays false,
    // so a wrong count and a bad size share the usage message below.
    const int size = arguments.size() == 4 ? arguments.at(2).toInt(&sizeRead) : 0;
    if (!sizeRead || size < 1 || size > 4096) {
        std::fputs("usage: svg2png SVG SIZE PNG\n", stderr);
        return 2;
    }
    QSvgRenderer svg(arguments.at(1));
    if (!svg.isValid()) {
        std::fprintf(stderr, "svg2png: %s is not a readable SVG file\n", qPrintable(arguments.at(1)));
        return 1;
    }
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, so it has to be cleared before drawing.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    svg.render(&painter);
    // Painting must be finished before the image is saved.
    painter.end();
    if (!image.save(arguments.at(3), "PNG")) {
        std::fprintf(stderr, "svg2png: %s could not be written\n", qPrintable(arguments.at(3)));
        return 1;
    }
    return 0;
}
