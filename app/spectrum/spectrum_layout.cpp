#include "spectrum_layout.h"

#include <QFontMetricsF>
#include <QPaintDevice>

#include <algorithm>
#include <array>
#include <cmath>

namespace ktl {

namespace {

using Kind = SpectrumLegendEntry::Kind;

// The legend takes at most this share of the picture's height; the units it cannot show are
// counted in its last entry.
constexpr double kLegendShare = 0.3;

std::vector<SpectrumLegendEntry> legendEntries(const SpectrumScene &scene)
{
    std::vector<SpectrumLegendEntry> entries;
    for (std::size_t i = 0; i < scene.units.size(); ++i)
        entries.push_back({Kind::Unit, i, QString::fromStdString(scene.units[i].name), {}, {}});
    const auto has = [&](auto predicate) {
        return std::any_of(scene.carriers.begin(), scene.carriers.end(), predicate);
    };
    if (has([](const SpectrumCarrier &c) { return !c.unit; }))
        entries.push_back({Kind::ListLine, 0, QStringLiteral("listed frequency"), {}, {}});
    if (has([](const SpectrumCarrier &c) { return c.inConflict; }))
        entries.push_back({Kind::Conflict, 0, QStringLiteral("in conflict"), {}, {}});
    if (!scene.spares.empty())
        entries.push_back({Kind::Spare, 0, QStringLiteral("spare"), {}, {}});
    if (!scene.otherKhz.empty())
        entries.push_back({Kind::OtherSystem, 0, QStringLiteral("other system"), {}, {}});
    if (!scene.scan.empty())
        entries.push_back({Kind::Scan, 0, QStringLiteral("scan"), {}, {}});
    return entries;
}

// Flows the entries into rows across width from origin; gives the rows used. With more than
// maxRows, the last row ends with an entry that counts the entries left out.
int flowLegend(std::vector<SpectrumLegendEntry> &entries, const QFontMetricsF &metrics,
               const QPointF &origin, double width, double rowHeight, int maxRows)
{
    const double line = metrics.height();
    const double swatch = line * 0.8;
    const double gap = line * 0.3;
    const double spacing = line;
    struct Place {
        double x = 0;
        int row = 0;
    };
    std::vector<Place> places;
    const auto widthOf = [&](const SpectrumLegendEntry &e) {
        return swatch + gap + metrics.horizontalAdvance(e.text);
    };
    const auto place = [&](SpectrumLegendEntry &e, Place at) {
        const double rowTop = origin.y() + at.row * rowHeight;
        e.swatch = QRectF(origin.x() + at.x, rowTop + (rowHeight - swatch) / 2, swatch, swatch);
        e.textAt = QPointF(origin.x() + at.x + swatch + gap,
                           rowTop + (rowHeight - line) / 2 + metrics.ascent());
    };
    Place next;
    for (const SpectrumLegendEntry &e : entries) {
        const double w = widthOf(e);
        if (next.x > 0 && next.x + w > width)
            next = {0, next.row + 1};
        if (next.row >= maxRows)
            break;
        places.push_back(next);
        next.x += w + spacing;
    }
    std::size_t keep = places.size();
    if (keep < entries.size()) {
        // Give back entries at the end until "and N more" fits on the last row.
        SpectrumLegendEntry more{Kind::More, 0, {}, {}, {}};
        Place at;
        for (;; --keep) {
            more.text = QStringLiteral("and %1 more").arg(entries.size() - keep);
            if (keep == 0)
                break;
            const Place &last = places[keep - 1];
            at = {last.x + widthOf(entries[keep - 1]) + spacing, last.row};
            if (at.x + widthOf(more) <= width)
                break;
            if (last.row + 1 < maxRows) {
                at = {0, last.row + 1};
                break;
            }
        }
        entries.resize(keep);
        places.resize(keep);
        entries.push_back(more);
        places.push_back(at);
    }
    for (std::size_t i = 0; i < entries.size(); ++i)
        place(entries[i], places[i]);
    return places.empty() ? 0 : places.back().row + 1;
}

} // namespace

SpectrumLayout spectrumLayout(const SpectrumScene &scene, const QFont &font,
                              const QPaintDevice *device, const QRectF &rect)
{
    SpectrumLayout layout;
    layout.font = font;
    // A QPaintDevice is not const to QFontMetricsF, which only reads its resolution.
    const QFontMetricsF metrics =
        device ? QFontMetricsF(font, const_cast<QPaintDevice *>(device)) : QFontMetricsF(font);
    const double line = metrics.height();
    layout.line = line;
    layout.ascent = metrics.ascent();
    layout.pad = line * 0.4;
    layout.thin = std::max(1.0, line / 12);
    layout.thick = layout.thin * 2.5;
    layout.markerRoom = line * 1.1;

    const QRectF inner = rect.adjusted(layout.pad, layout.pad, -layout.pad, -layout.pad);
    // The left margin holds the rows' captions and, with a scan, the dBm scale.
    // Half a tick label on each side, so that a label at the plot's ends is not cut.
    layout.halfLabel = metrics.horizontalAdvance(QStringLiteral("000.000")) / 2;
    double margin = std::max({metrics.horizontalAdvance(QStringLiteral("5th")),
                              metrics.horizontalAdvance(QStringLiteral("TV")),
                              metrics.horizontalAdvance(QStringLiteral("MHz")) + layout.halfLabel});
    if (!scene.scan.empty())
        margin = std::max(margin, metrics.horizontalAdvance(QStringLiteral("−100 dBm")));
    margin += layout.pad;
    const double right = layout.halfLabel;

    const double rowHeight = line * 1.2;
    const int maxRows =
        std::max(1, static_cast<int>(std::floor(rect.height() * kLegendShare / rowHeight)));
    layout.legend = legendEntries(scene);
    const int rows =
        flowLegend(layout.legend, metrics, inner.topLeft(), inner.width(), rowHeight, maxRows);
    double top = inner.top() + rows * rowHeight + (rows > 0 ? layout.pad : 0);

    const bool tv = scene.count(SpectrumBandKind::TvChannel) > 0;
    const double left = inner.left() + margin;
    const double width = std::max(1.0, inner.right() - right - left);
    if (tv) {
        layout.tvAxis = QRectF(left, top, width, line * 1.2);
        top = layout.tvAxis.bottom();
    }
    const double axisHeight = line * 0.4 + line;
    const double thirdHeight = line * 1.0;
    const double fifthHeight = line * 0.55;
    const double below = axisHeight + layout.pad + thirdHeight + line * 0.25 + fifthHeight;
    const double plotHeight = std::max(line * 2, inner.bottom() - below - top);
    layout.plot = QRectF(left, top, width, plotHeight);
    layout.axis = QRectF(left, layout.plot.bottom(), width, axisHeight);
    layout.third = QRectF(left, layout.axis.bottom() + layout.pad, width, thirdHeight);
    layout.fifth = QRectF(left, layout.third.bottom() + line * 0.25, width, fifthHeight);
    if (!scene.scan.empty())
        layout.dbmScale =
            QRectF(inner.left(), layout.plot.top(), margin - layout.pad / 2, layout.plot.height());
    return layout;
}

SpectrumTicks spectrumTicks(double widthKhz, double widthPx, double minSpacingPx)
{
    SpectrumTicks ticks;
    if (widthKhz <= 0 || widthPx <= 0)
        return ticks;
    const double most = std::max(1.0, std::floor(widthPx / std::max(1.0, minSpacingPx)));
    const double least = widthKhz / most; // the smallest step that keeps labels apart
    for (double decade = 1;; decade *= 10) {
        const std::array<double, 3> leads{1, 2, 5};
        for (const double lead : leads) {
            const double step = lead * decade;
            if (step < least)
                continue;
            ticks.majorKhz = step;
            ticks.minorKhz = step / (lead == 2 ? 4 : 5);
            ticks.decimals = step >= 1000 ? 0 : step >= 100 ? 1 : step >= 10 ? 2 : 3;
            return ticks;
        }
    }
}

} // namespace ktl
