/*
 * Builds an icon file in memory: a directory of fixed-size entries followed by the bitmaps in the
 * same order. The bitmaps are encoded before the directory is written, because an entry states the
 * length and position of its picture's data. Values go through the two little-endian writers, so
 * the result does not depend on the host's byte order.
 */
#include "ico_file.h"

namespace ktl::icon {
namespace {

void put16(std::vector<std::uint8_t> &out, std::uint32_t value)
{
    out.push_back(value & 0xFF);
    out.push_back((value >> 8) & 0xFF);
}

// Low half first, which is what turns a 0xAARRGGBB pixel into the bytes blue, green, red, alpha.
void put32(std::vector<std::uint8_t> &out, std::uint32_t value)
{
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

std::vector<std::uint8_t> bitmap(const IconImage &image)
{
    const auto size = static_cast<std::uint32_t>(image.size);
    // One bit per pixel, with rows padded to four bytes: 24 pixels give 55 / 32 * 4 = 4 bytes, 48
    // pixels give 79 / 32 * 4 = 8.
    const std::uint32_t maskStride = (size + 31) / 32 * 4;
    std::vector<std::uint8_t> out;
    // The header's height counts the colour rows and the mask rows together.
    put32(out, 40);
    put32(out, size);
    put32(out, size * 2);
    put16(out, 1);
    put16(out, 32);
    put32(out, 0);
    put32(out, size * size * 4 + size * maskStride);
    for (int i = 0; i < 4; ++i)
        put32(out, 0);
    // Rows from the bottom up, blue, green, red, alpha.
    for (int y = image.size - 1; y >= 0; --y) {
        for (int x = 0; x < image.size; ++x)
            put32(out, image.at(x, y));
    }
    // The mask marks the fully transparent pixels.
    for (int y = image.size - 1; y >= 0; --y) {
        std::vector<std::uint8_t> row(maskStride, 0);
        for (int x = 0; x < image.size; ++x) {
            // The leftmost pixel is the highest bit of its byte, so x = 10 sets 0x20 in byte 1.
            if ((image.at(x, y) >> 24) == 0)
                row[x / 8] |= 0x80 >> (x % 8);
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

} // namespace

std::vector<std::uint8_t> icoFile(const std::vector<IconImage> &images)
{
    std::vector<std::vector<std::uint8_t>> bitmaps;
    for (const IconImage &image : images)
        bitmaps.push_back(bitmap(image));

    std::vector<std::uint8_t> out;
    put16(out, 0);
    put16(out, 1); // an icon, not a cursor
    put16(out, static_cast<std::uint32_t>(images.size()));
    // The data starts after the 6-byte header and the 16-byte entries: six images put the first
    // bitmap at 102. If that one is 16 pixels wide it takes 40 + 1024 + 64 = 1128 bytes, and the
    // second starts at 1230.
    std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        // 256 is written as 0: the field has one byte.
        const std::uint8_t dimension = images[i].size >= 256 ? 0 : images[i].size;
        out.push_back(dimension);
        out.push_back(dimension);
        out.push_back(0);
        out.push_back(0);
        put16(out, 1);
        put16(out, 32);
        put32(out, static_cast<std::uint32_t>(bitmaps[i].size()));
        put32(out, offset);
        offset += static_cast<std::uint32_t>(bitmaps[i].size());
    }
    for (const auto &bytes : bitmaps)
        out.insert(out.end(), bytes.begin(), bytes.end());
    return out;
}

} // namespace ktl::icon
