/*
 * Paints the icon by testing sample points against geometry instead of filling shapes. The two
 * words are first sized in proportion to the icon, then laid out, which turns their letters from
 * unit-box polylines into line segments in pixels. The painter then asks for several points per
 * pixel whether they lie on the tile, and if so whether they lie within half a stroke of a
 * segment. Layout has to come before painting, because a line without segments covers nothing.
 */
#include "icon_painter.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace ktl::icon {
namespace {

struct Point {
    double x;
    double y;
};

// A letter as strokes in a unit box, y downwards; each stroke is a polyline.
using Stroke = std::vector<Point>;
using Letter = std::vector<Stroke>;

// Approximates the curve with steps + 1 points, both ends included, so steps must be above zero.
// As y points down, growing angles run clockwise on screen: -pi / 2 is the top and pi / 2 the
// bottom.
Stroke arc(Point centre, double rx, double ry, double from, double to, int steps)
{
    Stroke stroke;
    for (int i = 0; i <= steps; ++i) {
        const double angle = from + (to - from) * i / steps;
        stroke.push_back({centre.x + rx * std::cos(angle), centre.y + ry * std::sin(angle)});
    }
    return stroke;
}

Letter letter(char c)
{
    constexpr double pi = 3.14159265358979323846;
    switch (c) {
    case 'M':
        return {{{0, 1}, {0, 0}, {0.5, 0.62}, {1, 0}, {1, 1}}};
    case 'O':
        return {arc({0.5, 0.5}, 0.5, 0.5, 0, 2 * pi, 32)};
    case 'R': {
        // Stem, top bar, curve and middle bar form one stroke. The curve starts at (0.62, 0),
        // where the top bar ends, and finishes at (0.62, 0.5), from where the last point leads
        // back to the stem.
        Stroke bowl{{0, 1}, {0, 0}, {0.62, 0}};
        const Stroke round = arc({0.62, 0.25}, 0.38, 0.25, -pi / 2, pi / 2, 12);
        bowl.insert(bowl.end(), round.begin(), round.end());
        bowl.push_back({0, 0.5});
        return {bowl, {{0.5, 0.5}, {1, 1}}};
    }
    case 'V':
        return {{{0, 0}, {0.5, 1}, {1, 0}}};
    case 'E':
        return {{{1, 0}, {0, 0}, {0, 1}, {1, 1}}, {{0, 0.5}, {0.8, 0.5}}};
    case 'L':
        return {{{0, 0}, {0, 1}, {1, 1}}};
    case 'K':
        return {{{0, 0}, {0, 1}}, {{1, 0}, {0, 0.62}}, {{0.34, 0.4}, {1, 1}}};
    case 'T':
        return {{{0, 0}, {1, 0}}, {{0.5, 0}, {0.5, 1}}};
    // An unknown character has no strokes, yet layOut still reserves its width, so it shows as a
    // space.
    default:
        return {};
    }
}

// Projects p onto the line through a and b and clamps the position to the segment, which gives
// strokes round ends and joints. The variable length holds the squared length; when it is zero, a
// and b coincide and the result is the distance to that point, without a division by zero.
double distanceToSegment(Point p, Point a, Point b)
{
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double length = dx * dx + dy * dy;
    const double t =
        length == 0 ? 0 : std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// A line of text placed in the icon: letters of the given box size, the stroke width and the
// colour, in pixels of the icon being drawn.
struct TextLine {
    std::string_view text;
    double left;
    double top;
    double letterWidth;
    double letterHeight;
    double gap;
    double stroke;
    std::uint32_t colour;
    std::vector<std::vector<std::pair<Point, Point>>> segments; // per letter, in pixels
};

// Appends the segments, so it is to run once per line; a second run would store the letters twice.
void layOut(TextLine &line)
{
    // Strokes spread half their width to both sides of the segments. Shrinking the unit box by
    // that much on each edge keeps the ink within the letter's box.
    const double inset = line.stroke / 2;
    for (std::size_t i = 0; i < line.text.size(); ++i) {
        const double x0 = line.left + i * (line.letterWidth + line.gap) + inset;
        const double y0 = line.top + inset;
        const double w = line.letterWidth - line.stroke;
        const double h = line.letterHeight - line.stroke;
        auto &letterSegments = line.segments.emplace_back();
        for (const Stroke &stroke : letter(line.text[i])) {
            for (std::size_t k = 1; k < stroke.size(); ++k)
                letterSegments.push_back({{x0 + stroke[k - 1].x * w, y0 + stroke[k - 1].y * h},
                                          {x0 + stroke[k].x * w, y0 + stroke[k].y * h}});
        }
    }
}

bool inside(const TextLine &line, Point p)
{
    for (const auto &letterSegments : line.segments) {
        for (const auto &[a, b] : letterSegments) {
            if (distanceToSegment(p, a, b) <= line.stroke / 2)
                return true;
        }
    }
    return false;
}

// Clamping moves p to the nearest point of the tile's inner square. With size 100 the radius is
// 16: (50, 0) clamps to (50, 16), distance 16, and is inside, while the corner (0, 0) clamps to
// (16, 16), distance 22.6, and is outside.
bool insideTile(Point p, double size)
{
    const double radius = size * 0.16;
    const double cx = std::clamp(p.x, radius, size - radius);
    const double cy = std::clamp(p.y, radius, size - radius);
    return std::hypot(p.x - cx, p.y - cy) <= radius;
}

TextLine textLine(std::string_view text, double size, double top, double height, double gapRatio,
                  double strokeRatio, std::uint32_t colour)
{
    const double width = size * 0.74;
    // Letters and gaps together fill the width. At size 256 the width is 189.44, so "KTL" with a
    // gap ratio of 0.25 gets 189.44 / 3.5 = 54.1 per letter and gaps of 13.5. The text must not be
    // empty, since size() - 1 is unsigned and would wrap.
    const double letterWidth = width / (text.size() + (text.size() - 1) * gapRatio);
    return {text,
            (size - width) / 2,
            top,
            letterWidth,
            height,
            letterWidth * gapRatio,
            height * strokeRatio,
            colour,
            {}};
}

} // namespace

IconImage paintIcon(int size)
{
    const double s = size;
    TextLine maker = textLine("MORVEL", s, s * 0.245, s * 0.13, 0.35, 0.17, kMakerColour);
    TextLine product = textLine("KTL", s, s * 0.455, s * 0.30, 0.25, 0.2, kProductColour);
    layOut(maker);
    layOut(product);

    // Each pixel is the average of a grid of samples, which smooths every edge.
    constexpr int kSamples = 4;
    IconImage image{size, std::vector<std::uint32_t>(static_cast<std::size_t>(size) * size)};
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            double alpha = 0;
            double red = 0;
            double green = 0;
            double blue = 0;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    // Samples sit at the centres of a 4 by 4 grid, at offsets 0.125, 0.375, 0.625
                    // and 0.875 in the pixel.
                    const Point p{x + (sx + 0.5) / kSamples, y + (sy + 0.5) / kSamples};
                    if (!insideTile(p, s))
                        continue;
                    std::uint32_t colour = kTileColour;
                    if (inside(maker, p))
                        colour = maker.colour;
                    else if (inside(product, p))
                        colour = product.colour;
                    alpha += 1;
                    red += (colour >> 16) & 0xFF;
                    green += (colour >> 8) & 0xFF;
                    blue += colour & 0xFF;
                }
            }
            // No sample hit the tile: the pixel keeps its initial 0, fully transparent, and the
            // averages below avoid dividing by zero.
            if (alpha == 0)
                continue;
            // Divides by the samples that hit the tile, not by 16, so edge pixels keep their full
            // colour and fade through alpha alone, as straight alpha requires.
            const auto channel = [&](double sum) {
                return static_cast<std::uint32_t>(std::lround(sum / alpha));
            };
            // Coverage scaled to a byte: 8 of 16 samples give 127.5, which rounds to 128.
            const auto a =
                static_cast<std::uint32_t>(std::lround(alpha * 255 / (kSamples * kSamples)));
            image.pixels[static_cast<std::size_t>(y) * size + x] =
                (a << 24) | (channel(red) << 16) | (channel(green) << 8) | channel(blue);
        }
    }
    return image;
}

} // namespace ktl::icon
