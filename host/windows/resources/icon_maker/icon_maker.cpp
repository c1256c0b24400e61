// Build tool: writes the program's icon file with every size that Windows picks from.
#include "ico_file.h"
#include "icon_painter.h"

#include <cstdio>
#include <fstream>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.ico\n", argv[0]);
        return 2;
    }
    std::vector<ktl::icon::IconImage> images;
    // The icon's directory lists the pictures in this order.
    for (int size : {16, 24, 32, 48, 64, 256})
        images.push_back(ktl::icon::paintIcon(size));
    const std::vector<std::uint8_t> bytes = ktl::icon::icoFile(images);
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so the check after it also catches a failure of the last write.
    // A failed open has already set the stream's error state and ends up there too.
    out.close();
    if (!out) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
