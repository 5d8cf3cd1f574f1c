#pragma once

#include <QImage>
#include <QString>

class QIODevice;

// GIF files through giflib: Qt reads GIF but cannot write it.
namespace report
{

// Writes the image as a GIF87a/89a file of one frame. An image of more than 256 colours is reduced to a
// palette of 256 first. Empty text on success, else the reason.
QString WriteGif(const QImage &image, QIODevice &device);

} // namespace report
