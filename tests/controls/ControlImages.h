#pragma once

#include <QColor>
#include <QImage>
#include <QRect>

// Pixel helpers for the controls' pictures.

// Bounding box of the pixels of exactly this colour; null when there is none.
QRect colourBox(const QImage &image, const QColor &colour);

// Bounding box of the pixels that differ from the background colour.
QRect inkBox(const QImage &image, const QColor &background);

// Writes the picture beside the test binary for a look by eye.
void keepPicture(const QImage &image, const QString &name);
