// Renders the look's SVG drawings to the PNG sizes the style uses, at build
// time, so that only the drawings live in the repository.
//
//   render_art <drawing.svg> <picture.png> <width> <height> [...]

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const QStringList arguments = application.arguments().mid(1);
    if (arguments.isEmpty() || arguments.size() % 4 != 0) {
        std::fprintf(stderr, "usage: render_art <drawing.svg> <picture.png> <width> <height> [...]\n");
        return 2;
    }
    for (qsizetype i = 0; i < arguments.size(); i += 4) {
        const QString &source = arguments.at(i);
        const QString &target = arguments.at(i + 1);
        const int width = arguments.at(i + 2).toInt();
        const int height = arguments.at(i + 3).toInt();
        QSvgRenderer renderer(source);
        if (!renderer.isValid() || width <= 0 || height <= 0) {
            std::fprintf(stderr, "render_art: cannot render %s\n", qPrintable(source));
            return 1;
        }
        QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        renderer.render(&painter, QRectF(0, 0, width, height));
        painter.end();
        if (!image.save(target, "PNG")) {
            std::fprintf(stderr, "render_art: cannot write %s\n", qPrintable(target));
            return 1;
        }
    }
    return 0;
}
