#include "BarcodeDecoder.h"

#include <QPainter>
#include <gtest/gtest.h>

// The decoder must not report a symbol where there is none; otherwise every barcode test would be
// meaningless.
TEST(BarcodeDecoder, BlankAndNoiseImagesHoldNoSymbol)
{
    QImage blank(400, 200, QImage::Format_Grayscale8);
    blank.fill(Qt::white);
    EXPECT_TRUE(testsupport::DecodeAll(blank).empty());

    QImage stripes = blank;
    QPainter painter(&stripes);
    for (int x = 20; x < 380; x += 7)
        painter.fillRect(x, 20, 3, 160, Qt::black);
    painter.end();
    EXPECT_TRUE(testsupport::DecodeOne(stripes).format.empty());
}
