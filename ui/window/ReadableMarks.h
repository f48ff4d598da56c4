#pragma once

#include <QColor>
#include <QIcon>
#include <QPalette>

// The window's images and marks as the desktop's palette needs them. With a
// light palette they are drawn as they are; with a dark one, a mark that
// would stand too faintly on its background is lightened until it stands at
// the contrast the desktop's guidelines ask of such marks.

constexpr double markContrast = 3.0;

// A palette whose windows are darker than their text.
bool isDarkPalette(const QPalette &palette);

// The contrast ratio of two colours, from 1 (the same) to 21 (black on white).
double contrastRatio(const QColor &a, const QColor &b);

// `mark` itself when it stands at `markContrast` on `background`; otherwise
// the nearest lighter colour of its hue that does.
QColor readableOn(const QColor &mark, const QColor &background);

// The image at `path`, drawn for the application's palette as it is at each
// paint, so a change of palette while the window is open is followed.
QIcon readableIcon(const QString &path);
