// The marks of a spectrum frame: carriers, spares and other systems as lines, the products'
// density as ticks, and the legend that names them.
#include "spectrum_layers.h"

#include "frequency_list.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>

namespace ktl {

namespace {

// A warning triangle, its apex at top, and the exclamation mark drawn on it in the background's
// colour: two paths, so that overlapping markers merge rather than cancel out.
void addConflictMarker(QPainterPath &triangles, QPainterPath &marks, double x, double top,
                       double size)
{
    QPolygonF triangle;
    triangle << QPointF(x, top) << QPointF(x + size * 0.58, top + size)
             << QPointF(x - size * 0.58, top + size) << QPointF(x, top);
    triangles.addPolygon(triangle);
    const double bar = size * 0.14;
    marks.addRect(QRectF(x - bar / 2, top + size * 0.32, bar, size * 0.38));
    marks.addRect(QRectF(x - bar / 2, top + size * 0.76, bar, bar));
}

void drawConflictMarkers(QPainter &p, const SpectrumStyle &style, const QPainterPath &triangles,
                         const QPainterPath &marks)
{
    p.setPen(Qt::NoPen);
    p.setBrush(style.text);
    p.drawPath(triangles);
    p.setBrush(style.background);
    p.drawPath(marks);
}

struct UprightLabel {
    double x = 0;
    QString text;
};

// Labels along upright lines (by x), each where its neighbours stand far enough apart to hold
// it.
void drawUprightLabels(const SpectrumFrame &f, const std::vector<UprightLabel> &labels)
{
    const SpectrumLayout &layout = f.layout;
    const QRectF &plot = layout.plot;
    const double room = layout.line * 1.2;
    QPainter &p = f.painter;
    const QFontMetricsF metrics(layout.font, p.device());
    const double length = plot.height() - layout.markerRoom - layout.pad * 2;
    p.setPen(f.style.text);
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const double x = labels[i].x;
        const bool apart = (i == 0 || x - labels[i - 1].x >= room) &&
                           (i + 1 == labels.size() || labels[i + 1].x - x >= room);
        if (!apart)
            continue;
        p.save();
        p.translate(x + layout.thick, plot.bottom() - layout.pad);
        p.rotate(-90);
        p.drawText(QPointF(0, layout.ascent),
                   metrics.elidedText(labels[i].text, Qt::ElideRight, length));
        p.restore();
    }
}

// The carriers' labels ("Stage Left ch 1  478.000") while they are few enough to be read, and
// the spares' ("spare 488.000").
void drawLabels(const SpectrumFrame &f, std::size_t first, std::size_t last)
{
    const QRectF &plot = f.layout.plot;
    std::vector<UprightLabel> labels;
    if (last > first && (last - first) * f.layout.line * 1.2 <= plot.width())
        for (std::size_t i = first; i < last; ++i) {
            const SpectrumCarrier &carrier = f.scene.carriers[i];
            labels.push_back({spectrumX(plot, f.window, carrier.kHz),
                              QString::fromStdString(carrier.label + "  " + mhzText(carrier.kHz))});
        }
    const std::vector<std::uint32_t> &spares = f.scene.spares;
    for (auto it = std::lower_bound(spares.begin(), spares.end(), f.window.lowKhz);
         it != spares.end() && *it <= f.window.highKhz; ++it)
        labels.push_back(
            {spectrumX(plot, f.window, *it), QString::fromStdString("spare " + mhzText(*it))});
    std::stable_sort(labels.begin(), labels.end(),
                     [](const UprightLabel &a, const UprightLabel &b) { return a.x < b.x; });
    drawUprightLabels(f, labels);
}

// Lines as thin filled rectangles: the raster engine fills them far faster than it strokes wide
// pens, and they are as sharp.
// On whole device pixels, so that lines of one width look alike wherever they fall.
QRectF upright(const SpectrumLayout &layout, double x, double width, double top)
{
    const double ratio = layout.ratio;
    const double pixels = std::max(1.0, std::round(width * ratio));
    const double left = std::round(x * ratio - pixels / 2) / ratio;
    return QRectF(left, top, pixels / ratio, layout.plot.bottom() - top);
}

// Adds an upright to a batch kept in x order, joined with the last one where they overlap: a
// crowded band fills each pixel of a batch once.
void addUpright(QList<QRectF> &batch, const QRectF &rect)
{
    if (!batch.isEmpty() && rect.left() <= batch.back().right()) {
        batch.back().setRight(std::max(batch.back().right(), rect.right()));
        return;
    }
    batch << rect;
}

QList<QRectF> uprights(const SpectrumFrame &f, const std::vector<std::uint32_t> &kHz, double width)
{
    QList<QRectF> rects;
    const QRectF &plot = f.layout.plot;
    const double top = plot.top() + f.layout.markerRoom;
    const auto first = std::lower_bound(kHz.begin(), kHz.end(), f.window.lowKhz);
    for (auto it = first; it != kHz.end() && *it <= f.window.highKhz; ++it)
        addUpright(rects, upright(f.layout, spectrumX(plot, f.window, *it), width, top));
    return rects;
}

void fillRects(QPainter &p, const QList<QRectF> &rects, const QColor &colour)
{
    if (rects.isEmpty())
        return;
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawRects(rects);
}

// The carriers in view, one batch per colour, those in conflict apart: thicker, outlined, and
// marked.
struct CarrierBatches {
    std::vector<QList<QRectF>> plain;
    std::vector<QList<QRectF>> hit;
    QList<QRectF> outlines;
    QPainterPath triangles;
    QPainterPath marks;
};

CarrierBatches carrierBatches(const SpectrumFrame &f, std::size_t first, std::size_t last)
{
    const SpectrumLayout &layout = f.layout;
    const QRectF &plot = layout.plot;
    const double top = plot.top() + layout.markerRoom;
    const std::size_t colours = SpectrumPainter::paletteSize();
    CarrierBatches batches{
        std::vector<QList<QRectF>>(colours), std::vector<QList<QRectF>>(colours), {}, {}, {}};
    const double markerSize = layout.line * 0.85;
    // Markers closer than this would cover each other: the first of a cluster stands for it.
    double lastMarker = -1e9;
    for (std::size_t i = first; i < last; ++i) {
        const SpectrumCarrier &carrier = f.scene.carriers[i];
        const std::size_t colour =
            (carrier.unit ? f.scene.units[*carrier.unit].colour : 0) % colours;
        const double x = spectrumX(plot, f.window, f.prepared.carrierKhz[i]);
        if (!carrier.inConflict) {
            addUpright(batches.plain[colour], upright(layout, x, layout.thin * 1.5, top));
            continue;
        }
        addUpright(batches.hit[colour], upright(layout, x, layout.thick, top));
        addUpright(batches.outlines, upright(layout, x, layout.thick + 2 * layout.thin, top));
        if (x - lastMarker < markerSize)
            continue;
        lastMarker = x;
        addConflictMarker(batches.triangles, batches.marks, x,
                          plot.top() + layout.markerRoom * 0.08, markerSize);
    }
    return batches;
}

// One row of product ticks: each device pixel column as dense as the products in it, against
// the densest column in view.
void drawProductRow(const SpectrumFrame &f, const QRectF &row,
                    const std::vector<std::uint64_t> &before)
{
    QPainter &p = f.painter;
    const std::vector<std::uint64_t> &bins = f.scene.products.third;
    const double ratio = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    // Whole device pixels: a strip drawn at a fractional edge would move its ticks by a pixel.
    const auto firstPixel = static_cast<int>(std::floor(row.left() * ratio));
    const int columns = static_cast<int>(std::ceil(row.right() * ratio)) - firstPixel;
    if (bins.empty() || columns <= 0)
        return;
    const IntermodBins &products = f.scene.products;
    const auto binAt = [&](double kHz) {
        const double at = std::floor((kHz - products.lowKhz) / products.binKhz);
        return static_cast<std::size_t>(std::clamp(at, 0.0, static_cast<double>(bins.size() - 1)));
    };
    std::vector<std::uint64_t> counts(static_cast<std::size_t>(columns), 0);
    std::uint64_t densest = 0;
    for (int c = 0; c < columns; ++c) {
        const double low = spectrumKhz(f.layout.plot, f.window, (firstPixel + c) / ratio);
        const double high = spectrumKhz(f.layout.plot, f.window, (firstPixel + c + 1) / ratio);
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
    const QColor colour = f.style.products;
    for (int c = 0; c < columns; ++c) {
        const std::uint64_t n = counts[static_cast<std::size_t>(c)];
        // A single product still shows; the densest columns stand out from a busy band.
        const double alpha =
            n == 0 ? 0
                   : 0.15 + 0.85 * std::sqrt(static_cast<double>(n) / static_cast<double>(densest));
        pixels[c] = qPremultiply(qRgba(colour.red(), colour.green(), colour.blue(),
                                       static_cast<int>(std::lround(alpha * 255))));
    }
    p.drawImage(QRectF(firstPixel / ratio, row.top(), columns / ratio, row.height()), strip);
}

} // namespace

void drawCarriers(const SpectrumFrame &f)
{
    const QRectF &plot = f.layout.plot;
    QPainter &p = f.painter;
    const double top = plot.top() + f.layout.markerRoom;
    p.save();
    p.setClipRect(plot);
    fillRects(p, uprights(f, f.scene.otherKhz, f.layout.thin), f.style.otherSystem);
    const double dash = std::max(1.0, std::round(f.layout.thin * 1.5 * f.layout.ratio));
    p.setPen(QPen(f.style.spare, dash / f.layout.ratio, Qt::DashLine, Qt::FlatCap));
    QList<QLineF> spares;
    for (const QRectF &r : uprights(f, f.scene.spares, 0))
        spares << QLineF(r.center().x(), plot.bottom(), r.center().x(), top);
    p.drawLines(spares);

    const std::vector<double> &kHz = f.prepared.carrierKhz;
    const auto first = static_cast<std::size_t>(
        std::lower_bound(kHz.begin(), kHz.end(), f.window.lowKhz) - kHz.begin());
    const auto last = static_cast<std::size_t>(
        std::upper_bound(kHz.begin(), kHz.end(), f.window.highKhz) - kHz.begin());
    const CarrierBatches batches = carrierBatches(f, first, last);
    for (std::size_t c = 0; c < batches.plain.size(); ++c)
        fillRects(p, batches.plain[c], SpectrumPainter::unitColour(c));
    fillRects(p, batches.outlines, f.style.text);
    for (std::size_t c = 0; c < batches.hit.size(); ++c)
        fillRects(p, batches.hit[c], SpectrumPainter::unitColour(c));
    drawConflictMarkers(p, f.style, batches.triangles, batches.marks);
    drawLabels(f, first, last);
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
            QPainterPath triangle;
            QPainterPath mark;
            addConflictMarker(triangle, mark, s.center().x(), s.top(), s.height());
            drawConflictMarkers(p, f.style, triangle, mark);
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
        case Kind::Excluded:
            shadeBand(p, f.style, SpectrumBandKind::Excluded, s);
            break;
        case Kind::TvChannel:
            shadeBand(p, f.style, SpectrumBandKind::TvChannel, s);
            break;
        case Kind::ScanClear:
            shadeBand(p, f.style, SpectrumBandKind::ScanClear, s);
            break;
        case Kind::More:
            break;
        }
        p.setPen(f.style.text);
        p.drawText(entry.textAt, entry.text);
    }
}

} // namespace ktl
