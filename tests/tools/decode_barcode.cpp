// decode_barcode IMAGE [X Y WIDTH HEIGHT]
// Prints the text of the Code 128 symbol in the image (or in the given
// rectangle of it, with a light margin added) and exits 0; exits 1 when no
// symbol decodes. Used by the end-to-end tests on screenshots.

#include "tests/support/zxing_options.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char* argv[])
{
    if (argc != 2 && argc != 6) {
        std::fprintf(stderr, "usage: decode_barcode IMAGE [X Y WIDTH HEIGHT]\n");
        return 2;
    }
    QImage image(QString::fromLocal8Bit(argv[1]));
    if (image.isNull()) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 2;
    }
    if (argc == 6) {
        const QRect area(std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]));
        image = image.copy(area);
    }
    // A quiet zone on a light background, as a window gives it.
    constexpr int margin = 24;
    QImage framed(image.width() + 2 * margin, image.height() + 2 * margin, QImage::Format_Grayscale8);
    framed.fill(Qt::white);
    {
        QPainter painter(&framed);
        painter.drawImage(margin, margin, image.convertToFormat(QImage::Format_RGB32));
    }
    const ZXing::ImageView view(framed.constBits(), framed.width(), framed.height(), ZXing::ImageFormat::Lum,
                                static_cast<int>(framed.bytesPerLine()));
    zxing_options::Options options = zxing_options::code128();
    options.setTryHarder(true);
    const ZXing::Result result = ZXing::ReadBarcode(view, options);
    if (!result.isValid()) return 1;
    const std::string text = result.text();
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    return 0;
}
