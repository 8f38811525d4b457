// Renders one SVG picture into a PNG of a given pixel size, run by the build for every
// icon and picture of the resources. Colour swaps ("#888a95=#ffffff") are applied to the
// SVG text before it is drawn, so that a hover or greyed variant needs no second source.
//
//   dravik-iconrender <in.svg> <out.png> <width> <height> [#from=#to ...]

#include <QByteArray>
#include <QFile>
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringList>
#include <QSvgRenderer>

#include <cstdio>

namespace {

int fail(const QString& text)
{
    std::fprintf(stderr, "dravik-iconrender: %s\n", qPrintable(text));
    return 1;
}

bool parseSize(const QString& text, int* value)
{
    bool ok = false;
    *value = text.toInt(&ok);
    return ok && *value > 0 && *value <= 8192;
}

}  // namespace

int main(int argc, char* argv[])
{
    // Shapes only: painting into an image needs no platform plugin and no display.
    QCoreApplication app(argc, argv);

    const QStringList args = app.arguments();
    if (args.size() < 5)
        return fail(QStringLiteral("usage: dravik-iconrender <in.svg> <out.png> <width> <height> [#from=#to ...]"));

    int width = 0;
    int height = 0;
    if (!parseSize(args.at(3), &width) || !parseSize(args.at(4), &height))
        return fail(QStringLiteral("bad size %1 x %2").arg(args.at(3), args.at(4)));

    QFile in(args.at(1));
    if (!in.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read %1: %2").arg(args.at(1), in.errorString()));
    QByteArray svg = in.readAll();

    static const QRegularExpression swapForm(QStringLiteral("^#[0-9a-f]{6}=#[0-9a-f]{6}$"));
    for (int i = 5; i < args.size(); ++i) {
        const QString swap = args.at(i).toLower();
        if (!swapForm.match(swap).hasMatch())
            return fail(QStringLiteral("bad colour swap %1").arg(args.at(i)));
        const QByteArray from = swap.left(7).toLatin1();
        if (!svg.contains(from))
            return fail(QStringLiteral("%1 does not use %2").arg(args.at(1), QString::fromLatin1(from)));
        svg.replace(from, swap.mid(8).toLatin1());
    }

    QSvgRenderer renderer(svg);
    if (!renderer.isValid())
        return fail(QStringLiteral("%1 is not a valid SVG picture").arg(args.at(1)));

    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        renderer.render(&painter, QRectF(0, 0, width, height));
    }

    QSaveFile out(args.at(2));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered)
        || !image.convertToFormat(QImage::Format_ARGB32).save(&out, "PNG") || !out.commit())
        return fail(QStringLiteral("cannot write %1: %2").arg(args.at(2), out.errorString()));
    return 0;
}
