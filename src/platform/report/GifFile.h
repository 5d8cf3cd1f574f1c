#pragma once

#include <QImage>
#include <QString>

class QIODevice;

// GIF files through giflib: Qt reads GIF but cannot write it.
namespace report
{

// Writes the image as a GIF87a/89a file of one frame. Every colour stays exact up to 256 colours; beyond,
// the 256 most frequent stay exact and the rarer ones (the shades of smoothed edges) take the nearest of
// them. Empty text on success, else the reason.
QString WriteGif(const QImage &image, QIODevice &device);

} // namespace report
