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

// The units first, then the key to the other marks shown.
std::vector<SpectrumLegendEntry> legendEntries(const SpectrumScene &scene)
{
    std::vector<SpectrumLegendEntry> entries;
    for (std::size_t i = 0; i < scene.units.size(); ++i)
        entries.push_back({Kind::Unit, i, QString::fromStdString(scene.units[i].name), {}, {}});
    const auto add = [&](bool shown, Kind kind, const char *text) {
        if (shown)
            entries.push_back({kind, 0, QString::fromUtf8(text), {}, {}});
    };
    const auto has = [&](auto predicate) {
        return std::any_of(scene.carriers.begin(), scene.carriers.end(), predicate);
    };
    add(has([](const SpectrumCarrier &c) { return !c.unit; }), Kind::ListLine, "listed frequency");
    add(has([](const SpectrumCarrier &c) { return c.inConflict; }), Kind::Conflict, "in conflict");
    add(!scene.spares.empty(), Kind::Spare, "spare");
    add(!scene.otherKhz.empty(), Kind::OtherSystem, "other system");
    add(scene.count(SpectrumBandKind::Excluded) > 0, Kind::Excluded, "excluded");
    add(scene.count(SpectrumBandKind::TvChannel) > 0, Kind::TvChannel, "TV channel");
    add(!scene.scan.empty(), Kind::Scan, "scan");
    add(scene.count(SpectrumBandKind::ScanClear) > 0, Kind::ScanClear, "kept clear of the scan");
    return entries;
}

struct LegendFlow {
    const QFontMetricsF &metrics;
    QPointF origin;
    double width;
    double rowHeight;

    double swatch() const { return metrics.height() * 0.8; }
    double gap() const { return metrics.height() * 0.3; }
    double spacing() const { return metrics.height(); }
    double widthOf(const SpectrumLegendEntry &e) const
    {
        return swatch() + gap() + metrics.horizontalAdvance(e.text);
    }

    // The rows that entries of these widths take, one after the other.
    int rows(const std::vector<double> &widths) const
    {
        double x = 0;
        int row = 0;
        for (const double w : widths) {
            if (x > 0 && x + w > width) {
                ++row;
                x = 0;
            }
            x += w + spacing();
        }
        return widths.empty() ? 0 : row + 1;
    }

    // Places the entries; gives the rows they take.
    int place(std::vector<SpectrumLegendEntry> &entries) const
    {
        const double line = metrics.height();
        double x = 0;
        int row = 0;
        for (SpectrumLegendEntry &e : entries) {
            const double w = widthOf(e);
            if (x > 0 && x + w > width) {
                ++row;
                x = 0;
            }
            const double rowTop = origin.y() + row * rowHeight;
            e.swatch =
                QRectF(origin.x() + x, rowTop + (rowHeight - swatch()) / 2, swatch(), swatch());
            e.textAt = QPointF(origin.x() + x + swatch() + gap(),
                               rowTop + (rowHeight - line) / 2 + metrics.ascent());
            x += w + spacing();
        }
        return entries.empty() ? 0 : row + 1;
    }
};

// Flows the entries into rows; gives the rows used. When they take more than maxRows, units are
// left out from the end and counted ("and 12 more units") before the key to the marks.
int flowLegend(std::vector<SpectrumLegendEntry> &entries, const LegendFlow &flow, int maxRows)
{
    std::vector<double> widths;
    for (const SpectrumLegendEntry &e : entries)
        widths.push_back(flow.widthOf(e));
    if (flow.rows(widths) > maxRows) {
        const auto units = static_cast<std::size_t>(std::count_if(
            entries.begin(), entries.end(), [](const auto &e) { return e.kind == Kind::Unit; }));
        const auto at = [&](std::size_t i) { return static_cast<std::ptrdiff_t>(i); };
        std::size_t keep = units;
        SpectrumLegendEntry more{Kind::More, 0, {}, {}, {}};
        for (; keep > 0; --keep) {
            more.text = QStringLiteral("and %1 more units").arg(units - keep + 1);
            std::vector<double> tried(widths.begin(), widths.begin() + at(keep - 1));
            tried.push_back(flow.widthOf(more));
            tried.insert(tried.end(), widths.begin() + at(units), widths.end());
            if (flow.rows(tried) <= maxRows)
                break;
        }
        if (keep > 0) {
            entries.erase(entries.begin() + at(keep - 1), entries.begin() + at(units));
            entries.insert(entries.begin() + at(keep - 1), more);
        }
    }
    const int rows = flow.place(entries);
    if (rows <= maxRows)
        return rows;
    // What still does not fit (a narrow picture) is left out rather than drawn over the plot.
    const double bottom = flow.origin.y() + maxRows * flow.rowHeight;
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [&](const auto &e) { return e.swatch.bottom() > bottom; }),
                  entries.end());
    return maxRows;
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
    layout.ratio = device ? device->devicePixelRatioF() : 1.0;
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
    const int rows = flowLegend(
        layout.legend, LegendFlow{metrics, inner.topLeft(), inner.width(), rowHeight}, maxRows);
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
    // The rows' captions stand out of the short fifth-order row by this much below.
    const double captionOverhang = (line - fifthHeight) / 2;
    const double below =
        axisHeight + layout.pad + thirdHeight + line * 0.25 + fifthHeight + captionOverhang;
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
