/*
 * Turns a spectrum scene into the layers beneath its marks (bands, scan trace and axes) and
 * answers what lies at a frequency. prepareSpectrum gathers running totals, carrier frequencies
 * and the dBm scale from a scene; these are indexed together with that scene, so they must be
 * prepared again when it changes. spectrumX and spectrumKhz tie the window's kHz to the plot's
 * pixels for every layer. The layers share one painter: they clip between save and restore, but
 * may leave a changed pen behind, so each sets its own. None sets the font, which must already be
 * the layout's, since the text is measured with that.
 */
#include "spectrum_layers.h"

#include "frequency_list.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace ktl {

namespace {

// The scan's scale reaches this far past its strongest and weakest readings, in whole steps.
constexpr double kDbmStep = 10;

// Height of a level in the plot, with markerRoom kept free above the strongest. On a scale of −110
// to −20, a level of −65 has a share of 0.5 and lies halfway up. Levels off the scale are held at
// its ends, and a span under 1 dB counts as 1, so that nothing divides by zero.
double traceY(const SpectrumFrame &f, double dBm)
{
    const QRectF &plot = f.layout.plot;
    const double height = plot.height() - f.layout.markerRoom;
    const double share =
        (dBm - f.prepared.dbmLow) / std::max(1.0, f.prepared.dbmHigh - f.prepared.dbmLow);
    return plot.bottom() - std::clamp(share, 0.0, 1.0) * height;
}

// Element i holds the sum of the bins before i, so there is one element more than there are bins:
// {2, 0, 3} gives {0, 2, 2, 5}. The sum over bins a to b is then before[b + 1] − before[a],
// without a loop.
std::vector<std::uint64_t> runningTotals(const std::vector<std::uint64_t> &bins)
{
    std::vector<std::uint64_t> before(bins.size() + 1, 0);
    for (std::size_t i = 0; i < bins.size(); ++i)
        before[i + 1] = before[i] + bins[i];
    return before;
}

// Text right-aligned to x, centred on y.
void drawRightAligned(QPainter &painter, const SpectrumLayout &layout, double x, double y,
                      const QString &text)
{
    // Measured on the painter's own device, whose resolution may differ from the screen's.
    const double width = QFontMetricsF(layout.font, painter.device()).horizontalAdvance(text);
    painter.drawText(QPointF(x - width, y - layout.line / 2 + layout.ascent), text);
}

// "−80", with a minus sign as dbmText writes it.
QString wholeDbmText(double dBm)
{
    // Rounded before the sign is tested, so −0.4 reads "0" and not "−0".
    const auto whole = static_cast<long long>(std::llround(dBm));
    return whole < 0 ? QStringLiteral("\u2212%1").arg(-whole) : QString::number(whole);
}

} // namespace

SpectrumPrepared prepareSpectrum(const SpectrumScene &scene)
{
    SpectrumPrepared prepared;
    // Kept in the scene's order: the index found here by binary search is used for scene.carriers
    // too, so the carriers must be ascending in kHz.
    for (const SpectrumCarrier &carrier : scene.carriers)
        prepared.carrierKhz.push_back(carrier.kHz);
    prepared.thirdBefore = runningTotals(scene.products.third);
    prepared.fifthBefore = runningTotals(scene.products.fifth);
    if (!scene.scan.empty()) {
        // Starting from the threshold keeps its line on the scale even when every reading lies to
        // one side of it.
        double low = scene.scanThresholdDbm;
        double high = scene.scanThresholdDbm;
        for (const ScanReading &reading : scene.scan) {
            low = std::min(low, reading.dBm);
            high = std::max(high, reading.dBm);
        }
        // A threshold of −95 with readings from −103 to −42 gives −120 to −30: rounded outwards to
        // −110 and −40, then one step more each way. Even a single level on a whole step gets a
        // span of 20 dB, so the scale never has zero height.
        prepared.dbmLow = std::floor(low / kDbmStep) * kDbmStep - kDbmStep;
        prepared.dbmHigh = std::ceil(high / kDbmStep) * kDbmStep + kDbmStep;
    }
    return prepared;
}

// Not clamped: a frequency outside the window gives an x outside the plot, which callers clip or
// cut themselves. The window must have a width above zero.
double spectrumX(const QRectF &plot, const SpectrumWindow &window, double kHz)
{
    return plot.left() + (kHz - window.lowKhz) / window.widthKhz() * plot.width();
}

double spectrumKhz(const QRectF &plot, const SpectrumWindow &window, double x)
{
    return window.lowKhz + (x - plot.left()) / plot.width() * window.widthKhz();
}

// Bins count whole, however little of them the range touches. With bins of 25 kHz from 470000, the
// range 470030 to 470060 touches bins 1 and 2 and gives before[3] − before[1]. The prepared totals
// must come from these same bins, and fifth must have as many as third, whose size bounds both.
ProductCounts productsWithin(const SpectrumPrepared &prepared, const IntermodBins &bins,
                             double lowKhz, double highKhz)
{
    const std::size_t count = bins.third.size();
    if (count == 0 || highKhz < bins.lowKhz || lowKhz > bins.highKhz)
        return {};
    const auto bin = [&](double kHz) {
        // Clamped while still a double, since converting a negative value to size_t is undefined.
        // A range that overhangs the bins is thereby cut to the first or last one.
        const double at = std::floor((kHz - bins.lowKhz) / bins.binKhz);
        return static_cast<std::size_t>(std::clamp(at, 0.0, static_cast<double>(count - 1)));
    };
    const std::size_t first = bin(lowKhz);
    const std::size_t last = bin(highKhz);
    return {prepared.thirdBefore[last + 1] - prepared.thirdBefore[first],
            prepared.fifthBefore[last + 1] - prepared.fifthBefore[first]};
}

std::optional<double> scanLevelNear(const SpectrumScene &scene, double kHz, double reachKhz)
{
    const std::vector<ScanReading> &scan = scene.scan;
    if (scan.empty())
        return std::nullopt;
    const auto byKhz = [](const ScanReading &r, double k) { return r.kHz < k; };
    // reachKhz is the full width searched, half of it on either side of kHz. The search needs the
    // scan in ascending order.
    auto it = std::lower_bound(scan.begin(), scan.end(), kHz - reachKhz / 2, byKhz);
    std::optional<double> strongest;
    for (; it != scan.end() && it->kHz <= kHz + reachKhz / 2; ++it)
        strongest = std::max(strongest.value_or(it->dBm), it->dBm);
    if (strongest)
        return strongest;
    // Between two readings, the trace runs from one to the other: the stronger one is named,
    // unless the point lies beyond the scan's ends.
    const auto after = std::lower_bound(scan.begin(), scan.end(), kHz, byKhz);
    if (after == scan.begin() || after == scan.end())
        return std::nullopt;
    return std::max(std::prev(after)->dBm, after->dBm);
}

std::string bandText(const SpectrumBand &band)
{
    switch (band.kind) {
    case SpectrumBandKind::TvChannel:
        return "TV channel " + std::to_string(band.tvNumber) + ", " + rangeText(band.range);
    case SpectrumBandKind::ScanClear:
        return "kept clear of a signal the scan found, " + rangeText(band.range);
    case SpectrumBandKind::Excluded:
        break;
    }
    // Serves the excluded kind, which leaves the switch by its break.
    return "excluded range " + rangeText(band.range);
}

void shadeBand(QPainter &p, const SpectrumStyle &style, SpectrumBandKind kind, const QRectF &area)
{
    QColor shade = style.excluded;
    Qt::BrushStyle hatch = Qt::BDiagPattern;
    if (kind == SpectrumBandKind::TvChannel) {
        shade = style.tv;
        hatch = Qt::NoBrush;
    } else if (kind == SpectrumBandKind::ScanClear) {
        shade = style.scanClear;
        hatch = Qt::FDiagPattern;
    }
    p.fillRect(area, shade);
    if (hatch != Qt::NoBrush) {
        QColor lines = shade;
        // The hatch is the shade at twice its opacity, so it shows on its own fill; the cap keeps
        // the alpha within what QColor accepts.
        lines.setAlphaF(std::min(1.0F, shade.alphaF() * 2));
        p.fillRect(area, QBrush(lines, hatch));
    }
}

void drawBands(const SpectrumFrame &f)
{
    const QRectF &plot = f.layout.plot;
    QPainter &p = f.painter;
    p.save();
    p.setClipRect(plot);
    p.setPen(Qt::NoPen);
    const QFontMetricsF metrics(f.layout.font, p.device());
    for (const SpectrumBand &band : f.scene.bands) {
        // The same extra kHz as for the right edge below, so a band whose last kHz is just in view
        // is not skipped.
        if (band.range.highKhz + 1.0 < f.window.lowKhz || band.range.lowKhz > f.window.highKhz)
            continue;
        const double x0 = spectrumX(plot, f.window, band.range.lowKhz);
        // Both ends belong to the band: it reaches to the end of its last kHz.
        const double x1 =
            std::max(spectrumX(plot, f.window, band.range.highKhz + 1.0), x0 + f.layout.thin);
        const QRectF area(x0, plot.top(), x1 - x0, plot.height());
        shadeBand(p, f.style, band.kind, area);
        // Labelled on the part in view.
        const QRectF shown = area.intersected(plot);
        const QString label = QString::fromStdString(band.label);
        if (metrics.horizontalAdvance(label) + f.layout.pad <= shown.width()) {
            p.setPen(f.style.text);
            p.drawText(QPointF(shown.left() + f.layout.pad / 2,
                               plot.top() + f.layout.markerRoom + f.layout.ascent),
                       label);
            p.setPen(Qt::NoPen);
        }
    }
    p.restore();
}

namespace {

// The dBm scale beside the plot, its steps far enough apart for their labels.
void drawDbmScale(const SpectrumFrame &f)
{
    const QRectF &plot = f.layout.plot;
    QPainter &p = f.painter;
    const QRectF &scale = f.layout.dbmScale;
    const double span = f.prepared.dbmHigh - f.prepared.dbmLow;
    const double pixelsPerStep = (plot.height() - f.layout.markerRoom) / span * kDbmStep;
    // With 20 pixels to 10 dB and a line height of 16, labels need 24 pixels, so the step becomes
    // 20 dB.
    const double step = kDbmStep * std::max(1.0, std::ceil(f.layout.line * 1.5 / pixelsPerStep));
    p.setPen(f.style.text);
    // The unit once, on the highest level.
    double top = f.prepared.dbmLow;
    // Climbs by the same additions as the loop below, so the comparison with top is exact. From
    // −110 to −20 in steps of 20, the highest label is −30, not the scale's end.
    while (top + step <= f.prepared.dbmHigh)
        top += step;
    for (double dBm = f.prepared.dbmLow; dBm <= f.prepared.dbmHigh; dBm += step)
        drawRightAligned(p, f.layout, scale.right(), traceY(f, dBm),
                         wholeDbmText(dBm) + (dBm == top ? QStringLiteral(" dBm") : QString()));
}

} // namespace

void drawScan(const SpectrumFrame &f)
{
    const std::vector<ScanReading> &scan = f.scene.scan;
    if (scan.empty())
        return;
    const QRectF &plot = f.layout.plot;
    QPainter &p = f.painter;
    const auto byKhz = [](const ScanReading &r, double k) { return r.kHz < k; };
    // One reading past each edge, so that the trace runs on to the plot's ends.
    auto first = std::lower_bound(scan.begin(), scan.end(), f.window.lowKhz, byKhz);
    if (first != scan.begin())
        --first;
    auto last = std::lower_bound(first, scan.end(), f.window.highKhz, byKhz);
    if (last != scan.end())
        ++last;
    const double ratio = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    const auto columns = static_cast<std::size_t>(std::ceil(plot.width() * ratio));
    QPolygonF trace;
    // Up to two readings per device pixel column are drawn as they are; beyond that, one point per
    // column bounds the polygon's size and still keeps narrow peaks.
    if (static_cast<std::size_t>(last - first) <= 2 * columns) {
        for (auto it = first; it != last; ++it)
            trace << QPointF(spectrumX(plot, f.window, it->kHz), traceY(f, it->dBm));
    } else {
        // Denser than the pixels: the strongest reading of each column.
        std::vector<double> strongest(columns, -1e9);
        for (auto it = first; it != last; ++it) {
            const double x = (spectrumX(plot, f.window, it->kHz) - plot.left()) * ratio;
            // The readings taken from past the edges are clamped into the first and last columns,
            // which keeps the index in range.
            const auto column = static_cast<std::size_t>(
                std::clamp(std::floor(x), 0.0, static_cast<double>(columns - 1)));
            strongest[column] = std::max(strongest[column], it->dBm);
        }
        for (std::size_t c = 0; c < columns; ++c)
            if (strongest[c] > -1e9)
                trace << QPointF(plot.left() + (c + 0.5) / ratio, traceY(f, strongest[c]));
    }
    p.save();
    p.setClipRect(plot);
    if (!trace.isEmpty()) {
        // Brought down to the plot's bottom at both ends, so that the fill covers the area under
        // the trace.
        trace.prepend(QPointF(trace.front().x(), plot.bottom()));
        trace << QPointF(trace.back().x(), plot.bottom());
        p.setPen(Qt::NoPen);
        p.setBrush(f.style.trace);
        p.drawPolygon(trace);
    }
    const double y = traceY(f, f.scene.scanThresholdDbm);
    p.setPen(QPen(f.style.threshold, f.layout.thin, Qt::DashLine));
    p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
    const QString label = QStringLiteral("threshold %1 dBm")
                              .arg(QString::fromStdString(dbmText(f.scene.scanThresholdDbm)));
    drawRightAligned(p, f.layout, plot.right() - f.layout.pad, y - f.layout.line / 2, label);
    p.restore();
    // After restore, because the scale lies left of the plot, outside the clip.
    drawDbmScale(f);
}

void drawAxis(const SpectrumFrame &f)
{
    const QRectF &plot = f.layout.plot;
    QPainter &p = f.painter;
    const QFontMetricsF metrics(f.layout.font, p.device());
    const SpectrumTicks ticks =
        spectrumTicks(f.window.widthKhz(), plot.width(),
                      metrics.horizontalAdvance(QStringLiteral("000.000")) + f.layout.line);
    QList<QLineF> grid;
    QList<QLineF> marks;
    const double major = f.layout.line * 0.4;
    const double minor = f.layout.line * 0.2;
    // Starts at the first multiple of the minor step inside the window, so ticks stay on round
    // frequencies while the window moves.
    for (double kHz = std::ceil(f.window.lowKhz / ticks.minorKhz) * ticks.minorKhz;
         kHz <= f.window.highKhz; kHz += ticks.minorKhz) {
        const double x = spectrumX(plot, f.window, kHz);
        // Repeated addition can leave kHz slightly above or below a multiple of the major step, so
        // both sides are tested within half a minor step. With steps of 1000 and 200, 470000 is
        // major, while 470200 is 200 and 800 away from its neighbours and stays minor.
        const bool isMajor =
            std::fmod(std::abs(kHz), ticks.majorKhz) < ticks.minorKhz / 2 ||
            ticks.majorKhz - std::fmod(std::abs(kHz), ticks.majorKhz) < ticks.minorKhz / 2;
        marks << QLineF(x, plot.bottom(), x, plot.bottom() + (isMajor ? major : minor));
        if (!isMajor)
            continue;
        grid << QLineF(x, plot.top(), x, plot.bottom());
        const QString label = QString::number(kHz / 1000, 'f', ticks.decimals);
        const double width = metrics.horizontalAdvance(label);
        p.setPen(f.style.text);
        p.drawText(QPointF(x - width / 2, f.layout.axis.top() + major + f.layout.ascent), label);
    }
    // Grid and marks are gathered in the loop and drawn here, each with one pen; the marks and
    // base line come last, over the frame.
    p.setPen(QPen(f.style.grid, f.layout.thin));
    p.drawLines(grid);
    p.setBrush(Qt::NoBrush);
    p.drawRect(plot);
    p.setPen(QPen(f.style.text, f.layout.thin));
    p.drawLines(marks);
    p.drawLine(plot.bottomLeft(), plot.bottomRight());
    // Clear of the half label that the first tick may put left of the plot.
    drawRightAligned(p, f.layout, plot.left() - f.layout.halfLabel - f.layout.pad / 2,
                     f.layout.axis.top() + major + f.layout.line / 2, QStringLiteral("MHz"));
}

void drawTvAxis(const SpectrumFrame &f)
{
    const QRectF &axis = f.layout.tvAxis;
    if (axis.isEmpty())
        return;
    QPainter &p = f.painter;
    const QFontMetricsF metrics(f.layout.font, p.device());
    const QRectF &plot = f.layout.plot;
    QList<QLineF> edges;
    p.save();
    // The clip takes its width from the plot and its height from this row, so channels that reach
    // past the window end at the plot's edges.
    p.setClipRect(QRectF(plot.left(), axis.top(), plot.width(), axis.height()));
    p.setPen(f.style.text);
    for (const SpectrumBand &band : f.scene.bands) {
        if (band.kind != SpectrumBandKind::TvChannel ||
            band.range.highKhz + 1.0 < f.window.lowKhz || band.range.lowKhz > f.window.highKhz)
            continue;
        const double x0 = spectrumX(plot, f.window, band.range.lowKhz);
        const double x1 = spectrumX(plot, f.window, band.range.highKhz + 1.0);
        edges << QLineF(x0, axis.bottom(), x0, axis.bottom() - f.layout.line * 0.4)
              << QLineF(x1, axis.bottom(), x1, axis.bottom() - f.layout.line * 0.4);
        // Numbered over the part in view.
        const double left = std::max(x0, plot.left());
        // A channel from x 20 to 120 in a plot starting at 50 has its number centred on 85, the
        // middle of what is seen. A number too wide for that part is left out.
        const double right = std::min(x1, plot.right());
        const QString number = QString::number(band.tvNumber);
        const double width = metrics.horizontalAdvance(number);
        if (width + f.layout.pad / 2 <= right - left)
            p.drawText(QPointF((left + right - width) / 2, axis.top() + f.layout.ascent), number);
    }
    p.setPen(QPen(f.style.text, f.layout.thin));
    p.drawLines(edges);
    p.drawLine(QPointF(plot.left(), axis.bottom()), QPointF(plot.right(), axis.bottom()));
    p.restore();
    // restore brought back the earlier pen and lifted the clip, which would have hidden this
    // caption left of the plot.
    p.setPen(f.style.text);
    drawRightAligned(p, f.layout, plot.left() - f.layout.pad / 2, axis.center().y(),
                     QStringLiteral("TV"));
}

} // namespace ktl
