// The marks of a spectrum frame: carriers, spares and other systems as lines, the products'
// density as ticks, and the legend that names them.
#include "spectrum_layers.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>

namespace ktl {

namespace {

// A warning triangle with an exclamation mark cut out of it, its apex at top.
void addConflictMarker(QPainterPath &path, double x, double top, double size)
{
    QPolygonF triangle;
    triangle << QPointF(x, top) << QPointF(x + size * 0.58, top + size)
             << QPointF(x - size * 0.58, top + size) << QPointF(x, top);
    path.addPolygon(triangle);
    const double bar = size * 0.14;
    path.addRect(QRectF(x - bar / 2, top + size * 0.32, bar, size * 0.38));
    path.addRect(QRectF(x - bar / 2, top + size * 0.76, bar, bar));
}

QList<QLineF> verticalLines(const SpectrumFrame &f, const std::vector<std::uint32_t> &kHz,
                            double top)
{
    QList<QLineF> lines;
    const QRectF &plot = f.layout.plot;
    const auto first = std::lower_bound(kHz.begin(), kHz.end(), f.window.lowKhz);
    for (auto it = first; it != kHz.end() && *it <= f.window.highKhz; ++it) {
        const double x = spectrumX(plot, f.window, *it);
        lines << QLineF(x, plot.bottom(), x, top);
    }
    return lines;
}

// One row of product ticks: each device pixel column as dense as the products in it, against
// the densest column in view.
void drawProductRow(const SpectrumFrame &f, const QRectF &row,
                    const std::vector<std::uint64_t> &before)
{
    QPainter &p = f.painter;
    const std::vector<std::uint64_t> &bins = f.scene.products.third;
    const double ratio = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    const auto columns = static_cast<int>(std::ceil(row.width() * ratio));
    if (bins.empty() || columns <= 0)
        return;
    const IntermodBins &products = f.scene.products;
    const auto binAt = [&](double kHz) {
        const double at = std::floor((kHz - products.lowKhz) / products.binKhz);
        return static_cast<std::size_t>(std::clamp(at, 0.0, static_cast<double>(bins.size() - 1)));
    };
    std::vector<std::uint64_t> counts(static_cast<std::size_t>(columns), 0);
    std::uint64_t densest = 0;
    const double kHzPerColumn = f.window.widthKhz() / columns;
    for (int c = 0; c < columns; ++c) {
        const double low = f.window.lowKhz + c * kHzPerColumn;
        const double high = low + kHzPerColumn;
        if (high < products.lowKhz || low > products.highKhz + 1.0)
            continue;
        const std::size_t first = binAt(low);
        const std::size_t last = binAt(std::nextafter(high, low));
        counts[static_cast<std::size_t>(c)] = before[last + 1] - before[first];
        densest = std::max(densest, counts[static_cast<std::size_t>(c)]);
    }
    p.setPen(QPen(f.style.grid, f.layout.thin));
    p.drawLine(row.topLeft(), row.topRight());
    if (densest == 0)
        return;
    QImage strip(columns, 1, QImage::Format_ARGB32_Premultiplied);
    auto *pixels = reinterpret_cast<QRgb *>(strip.scanLine(0));
    const double scale = std::log1p(static_cast<double>(densest));
    const QColor colour = f.style.products;
    for (int c = 0; c < columns; ++c) {
        const std::uint64_t n = counts[static_cast<std::size_t>(c)];
        const double alpha = n == 0 ? 0 : 0.3 + 0.7 * std::log1p(static_cast<double>(n)) / scale;
        pixels[c] = qPremultiply(qRgba(colour.red(), colour.green(), colour.blue(),
                                       static_cast<int>(std::lround(alpha * 255))));
    }
    p.drawImage(row, strip);
}

} // namespace

void drawCarriers(const SpectrumFrame &f)
{
    const QRectF &plot = f.layout.plot;
    QPainter &p = f.painter;
    const double top = plot.top() + f.layout.markerRoom;
    p.save();
    p.setClipRect(plot);
    p.setPen(QPen(f.style.otherSystem, f.layout.thin));
    p.drawLines(verticalLines(f, f.scene.otherKhz, top));
    QPen dashed(f.style.spare, f.layout.thin * 1.5, Qt::DashLine);
    p.setPen(dashed);
    p.drawLines(verticalLines(f, f.scene.spares, top));

    // One batch of lines per colour, those in conflict apart: thicker, outlined, and marked.
    const std::size_t colours = SpectrumPainter::paletteSize();
    std::vector<QList<QLineF>> plain(colours);
    std::vector<QList<QLineF>> hit(colours);
    QList<QLineF> outlines;
    QPainterPath markers;
    markers.setFillRule(Qt::OddEvenFill);
    const double markerSize = f.layout.line * 0.85;
    const std::vector<double> &kHz = f.prepared.carrierKhz;
    const auto first = std::lower_bound(kHz.begin(), kHz.end(), f.window.lowKhz);
    for (auto it = first; it != kHz.end() && *it <= f.window.highKhz; ++it) {
        const SpectrumCarrier &carrier =
            f.scene.carriers[static_cast<std::size_t>(it - kHz.begin())];
        const std::size_t colour =
            (carrier.unit ? f.scene.units[*carrier.unit].colour : 0) % colours;
        const double x = spectrumX(plot, f.window, *it);
        const QLineF line(x, plot.bottom(), x, top);
        if (!carrier.inConflict) {
            plain[colour] << line;
            continue;
        }
        hit[colour] << line;
        outlines << line;
        addConflictMarker(markers, x, plot.top() + f.layout.markerRoom * 0.08, markerSize);
    }
    for (std::size_t c = 0; c < colours; ++c)
        if (!plain[c].isEmpty()) {
            p.setPen(QPen(SpectrumPainter::unitColour(c), f.layout.thin * 1.5, Qt::SolidLine,
                          Qt::FlatCap));
            p.drawLines(plain[c]);
        }
    if (!outlines.isEmpty()) {
        p.setPen(
            QPen(f.style.text, f.layout.thick + 2 * f.layout.thin, Qt::SolidLine, Qt::FlatCap));
        p.drawLines(outlines);
        for (std::size_t c = 0; c < colours; ++c)
            if (!hit[c].isEmpty()) {
                p.setPen(QPen(SpectrumPainter::unitColour(c), f.layout.thick, Qt::SolidLine,
                              Qt::FlatCap));
                p.drawLines(hit[c]);
            }
        p.setPen(Qt::NoPen);
        p.setBrush(f.style.text);
        p.drawPath(markers);
    }
    p.restore();
}

void drawProducts(const SpectrumFrame &f)
{
    const SpectrumLayout &layout = f.layout;
    drawProductRow(f, layout.third, f.prepared.thirdBefore);
    drawProductRow(f, layout.fifth, f.prepared.fifthBefore);
    QPainter &p = f.painter;
    const QFontMetricsF metrics(layout.font, p.device());
    p.setPen(f.style.text);
    const std::array<std::pair<const QRectF *, QString>, 2> captions{
        {{&layout.third, QStringLiteral("3rd")}, {&layout.fifth, QStringLiteral("5th")}}};
    for (const auto &[row, text] : captions)
        p.drawText(QPointF(row->left() - layout.pad / 2 - metrics.horizontalAdvance(text),
                           row->center().y() - layout.line / 2 + layout.ascent),
                   text);
}

void drawLegend(const SpectrumFrame &f)
{
    QPainter &p = f.painter;
    using Kind = SpectrumLegendEntry::Kind;
    for (const SpectrumLegendEntry &entry : f.layout.legend) {
        const QRectF &s = entry.swatch;
        const QLineF upright(s.center().x(), s.bottom(), s.center().x(), s.top());
        switch (entry.kind) {
        case Kind::Unit:
            p.fillRect(s, SpectrumPainter::unitColour(f.scene.units[entry.unit].colour));
            break;
        case Kind::ListLine:
            p.fillRect(s, SpectrumPainter::unitColour(0));
            break;
        case Kind::Conflict: {
            QPainterPath marker;
            marker.setFillRule(Qt::OddEvenFill);
            addConflictMarker(marker, s.center().x(), s.top(), s.height());
            p.setPen(Qt::NoPen);
            p.setBrush(f.style.text);
            p.drawPath(marker);
            break;
        }
        case Kind::Spare:
            p.setPen(QPen(f.style.spare, f.layout.thin * 1.5, Qt::DashLine));
            p.drawLine(upright);
            break;
        case Kind::OtherSystem:
            p.setPen(QPen(f.style.otherSystem, f.layout.thin * 1.5));
            p.drawLine(upright);
            break;
        case Kind::Scan:
            p.fillRect(s, f.style.trace);
            break;
        case Kind::More:
            break;
        }
        p.setPen(f.style.text);
        p.drawText(entry.textAt, entry.text);
    }
}

} // namespace ktl
