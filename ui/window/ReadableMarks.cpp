/*
 * Keeps icons visible on dark backgrounds by lightening pixels that contrast too little with the
 * window colour. An icon engine loads its image from the path for each drawing and checks the
 * palette then, so a change of theme takes effect at the next drawing. Contrast is computed from
 * the relative luminance of sRGB colours, and the same measure decides whether a palette counts as
 * dark.
 */
#include "ReadableMarks.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>

#include <cmath>

namespace {

double channelLuminance(double value)
{
    // Undoes the sRGB curve, which is linear near black and a power function above, because
    // luminance weights apply to linear light.
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

double luminance(const QColor &colour)
{
    // The weights add up to 1, so black gives 0 and white gives 1.
    return 0.2126 * channelLuminance(colour.redF()) + 0.7152 * channelLuminance(colour.greenF()) +
           0.0722 * channelLuminance(colour.blueF());
}

// Draws its image as it is under a light palette and with every faint pixel
// lightened under a dark one.
class ReadableIconEngine : public QIconEngine {
public:
    explicit ReadableIconEngine(QString path) : path_(std::move(path)) {}

    QIconEngine *clone() const override { return new ReadableIconEngine(path_); }
    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        return QImage(path_).size().scaled(size, Qt::KeepAspectRatio);
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return {QImage(path_).size()}; }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap drawn = QPixmap::fromImage(readable(QImage(path_)));
        if (drawn.size() != size)
            drawn = drawn.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        // A plain icon made from the lightened pixmap does the greying, so the disabled form also
        // starts from the readable colours.
        if (mode == QIcon::Disabled)
            return QIcon(drawn).pixmap(size, mode, state); // the style's greyed form
        return drawn;
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
    }

private:
    static QImage readable(QImage image)
    {
        const QPalette palette = QGuiApplication::palette();
        if (!isDarkPalette(palette))
            return image;
        const QColor background = palette.color(QPalette::Window);
        // Pixels can be set to arbitrary colours only in a format without a colour table, and this
        // one keeps alpha too.
        image = image.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                if (pixel.alpha() == 0)
                    continue;
                QColor lightened = readableOn(pixel, background);
                // The lightened colour comes back opaque; restoring the alpha keeps soft edges
                // soft.
                lightened.setAlpha(pixel.alpha());
                image.setPixelColor(x, y, lightened);
            }
        return image;
    }

    QString path_;
};

} // namespace

bool isDarkPalette(const QPalette &palette)
{
    return luminance(palette.color(QPalette::Window)) < luminance(palette.color(QPalette::WindowText));
}

double contrastRatio(const QColor &a, const QColor &b)
{
    // The added 0.05 avoids division by zero: black against white gives 1.05 / 0.05 = 21, and
    // equal colours give 1, whichever comes first.
    const double first = luminance(a) + 0.05;
    const double second = luminance(b) + 0.05;
    return std::max(first, second) / std::min(first, second);
}

// Lightness is searched in whole steps, from the mark's own up to white.
QColor readableOn(const QColor &mark, const QColor &background)
{
    if (contrastRatio(mark, background) >= markContrast)
        return mark;
    const QColor hsl = mark.toHsl();
    // Hue and saturation stay, and the first step that reaches the contrast wins, so the mark
    // changes as little as possible. If none does, white is returned, whatever contrast it has.
    for (int lightness = hsl.lightness() + 1; lightness <= 255; ++lightness) {
        const QColor lighter = QColor::fromHsl(hsl.hslHue(), hsl.hslSaturation(), lightness);
        if (contrastRatio(lighter, background) >= markContrast)
            return lighter;
    }
    return Qt::white;
}

QIcon readableIcon(const QString &path)
{
    // The icon takes ownership of the engine.
    return QIcon(new ReadableIconEngine(path));
}
