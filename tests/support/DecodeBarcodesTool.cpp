// A command-line reader of the barcodes in image files, for tests driven from scripts: for every symbol
// zxing-cpp finds it prints one line "<file>\t<format>\t<text>". Exits 2 when an image cannot be read.

#include "BarcodeDecoder.h"

#include <QImage>
#include <QString>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s IMAGE...\n", argv[0]);
        return 2;
    }
    for (int i = 1; i < argc; ++i) {
        const QImage image(QString::fromLocal8Bit(argv[i]));
        if (image.isNull()) {
            std::fprintf(stderr, "cannot read %s\n", argv[i]);
            return 2;
        }
        for (const testsupport::DecodedSymbol &symbol : testsupport::DecodeAll(image))
            std::printf("%s\t%s\t%s\n", argv[i], symbol.format.c_str(), symbol.text.c_str());
    }
    return 0;
}
