// Build tool: writes the program's icon as PNG files for the hicolor icon theme, one per size,
// drawn by the same painter as the Windows icon.
#include "icon_painter.h"

#include <QImage>
#include <QString>

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR SIZE...\n", argv[0]);
        return 2;
    }
    const QString outDir = QString::fromLocal8Bit(argv[1]);
    for (int i = 2; i < argc; ++i) {
        char *end = nullptr;
        const long size = std::strtol(argv[i], &end, 10);
        if (*argv[i] == '\0' || *end != '\0' || size < 16 || size > 1024) {
            std::fprintf(stderr, "%s: '%s' is not an icon size (16 to 1024)\n", argv[0], argv[i]);
            return 2;
        }
        const ktl::icon::IconImage icon = ktl::icon::paintIcon(static_cast<int>(size));
        // The painter's pixels are 0xAARRGGBB with straight alpha, which is QImage's ARGB32.
        QImage image(icon.size, icon.size, QImage::Format_ARGB32);
        for (int y = 0; y < icon.size; ++y)
            for (int x = 0; x < icon.size; ++x)
                image.setPixel(x, y, icon.at(x, y));
        const QString path = QStringLiteral("%1/morvel-ktl-%2.png").arg(outDir).arg(size);
        if (!image.save(path, "PNG")) {
            std::fprintf(stderr, "%s: cannot write %s\n", argv[0], qPrintable(path));
            return 1;
        }
    }
    return 0;
}
