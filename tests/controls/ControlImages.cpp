/*
 * Finds the bounding box of chosen pixels in a picture and saves pictures for viewing. Both box
 * functions pass a colour test to one scan, which joins matching pixels into a rectangle.
 */
#include "tests/controls/ControlImages.h"

#include <QCoreApplication>
#include <QDir>

namespace {

template<typename Match>
QRect boxOf(const QImage &image, Match match)
{
    // In this format a scan line can be read directly as an array of QRgb.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    QRect box;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            // The mask drops the alpha byte, matching the masked colours in the callers.
            if (match(line[x] & 0xFFFFFF))
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

} // namespace

QRect colourBox(const QImage &image, const QColor &colour)
{
    const QRgb wanted = colour.rgb() & 0xFFFFFF;
    return boxOf(image, [wanted](QRgb pixel) { return pixel == wanted; });
}

QRect inkBox(const QImage &image, const QColor &background)
{
    const QRgb plain = background.rgb() & 0xFFFFFF;
    return boxOf(image, [plain](QRgb pixel) { return pixel != plain; });
}

void keepPicture(const QImage &image, const QString &name)
{
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/pictures");
    // QImage::save creates no directories, so this one has to exist first.
    QDir().mkpath(dir);
    image.save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}
