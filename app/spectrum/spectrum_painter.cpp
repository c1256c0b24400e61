/*
 * Converts between kilohertz and x, keeps windows within the band, answers what lies at a point,
 * and paints the layers. Replacing the scene rebuilds the prepared data at once, so the two always
 * match when a query or a frame reads them; style and font play no part in that data. A window
 * from a caller passes through usable() before it is mapped, and the layout is measured again on
 * each call. A point query therefore agrees with a picture only if it gets the same rectangle,
 * window and device as paint() did.
 */
#include "spectrum_painter.h"

#include "spectrum_layers.h"
#include "spectrum_layout.h"

#include "frequency_list.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>

namespace ktl {

namespace {

// Okabe and Ito's palette for colour-blind readers, without its black.
constexpr std::array<QRgb, 7> kUnitPalette{0xFFE69F00, 0xFF56B4E9, 0xFF009E73, 0xFFF0E442,
                                           0xFF0072B2, 0xFFD55E00, 0xFFCC79A7};

// A carrier is under the pointer within this share of the font's line height across.
constexpr double kHitShare = 0.5;
// Products within this share of the line height of the pointer are named.
constexpr double kProductsNearShare = 0.5;
// The full window reaches this share of the band past each end.
constexpr double kWindowMargin = 0.01;

// Zero takes the plural, as in "0 conflicts".
std::string plural(std::uint64_t n, const char *one, const char *many)
{
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

} // namespace

// Both presets set every field; a field added to the style needs a value in each, because a
// default QColor is invalid.
SpectrumStyle SpectrumStyle::dark()
{
    SpectrumStyle s;
    s.background = QColor(0x14, 0x15, 0x17);
    s.text = QColor(0xED, 0xED, 0xED);
    s.grid = QColor(0x3A, 0x3C, 0x42);
    s.otherSystem = QColor(0x9A, 0x9A, 0x9A);
    s.spare = QColor(0xFF, 0xFF, 0xFF);
    // The fourth number is alpha: 0x60 of 0xFF is about 38 percent opaque. Colours given with
    // three numbers are fully opaque.
    s.trace = QColor(0xB0, 0xB8, 0xC8, 0x60);
    s.threshold = QColor(0xED, 0xED, 0xED);
    s.excluded = QColor(0xED, 0xED, 0xED, 0x38);
    s.tv = QColor(0x8C, 0x9E, 0xFF, 0x58);
    s.scanClear = QColor(0xB0, 0xB8, 0xC8, 0x30);
    s.products = QColor(0xED, 0xED, 0xED);
    return s;
}

SpectrumStyle SpectrumStyle::light()
{
    SpectrumStyle s;
    s.background = QColor(0xFF, 0xFF, 0xFF);
    s.text = QColor(0x1A, 0x1A, 0x1A);
    s.grid = QColor(0xD4, 0xD6, 0xDA);
    s.otherSystem = QColor(0x80, 0x80, 0x80);
    s.spare = QColor(0x1A, 0x1A, 0x1A);
    s.trace = QColor(0x50, 0x60, 0x78, 0x50);
    s.threshold = QColor(0x1A, 0x1A, 0x1A);
    s.excluded = QColor(0x1A, 0x1A, 0x1A, 0x30);
    s.tv = QColor(0x30, 0x40, 0xC0, 0x40);
    s.scanClear = QColor(0x50, 0x60, 0x78, 0x28);
    s.products = QColor(0x1A, 0x1A, 0x1A);
    return s;
}

// Delegating means that even a painter without a scene has prepared data, so the queries need no
// null check.
SpectrumPainter::SpectrumPainter() : SpectrumPainter(SpectrumScene{}) {}

SpectrumPainter::SpectrumPainter(SpectrumScene scene)
    : m_scene(std::move(scene)), m_style(SpectrumStyle::dark()),
      m_prepared(std::make_unique<SpectrumPrepared>())
{
    // prepare() writes through m_prepared, so the object has to be allocated in the initialiser
    // list first.
    prepare();
}

// Defaulted here rather than in the header, where SpectrumPrepared is only declared: unique_ptr
// needs the complete type to delete it.
SpectrumPainter::~SpectrumPainter() = default;
// Moving leaves the source's m_prepared null, and prepare(), carrierAt() and paint() dereference
// it, so a moved-from painter must be assigned another painter before it is used again.
SpectrumPainter::SpectrumPainter(SpectrumPainter &&) noexcept = default;
SpectrumPainter &SpectrumPainter::operator=(SpectrumPainter &&) noexcept = default;

// Windows held by the caller are not adjusted to the new band; panned() with 0 brings one back
// inside.
void SpectrumPainter::setScene(SpectrumScene scene)
{
    m_scene = std::move(scene);
    prepare();
}

const SpectrumScene &SpectrumPainter::scene() const { return m_scene; }
void SpectrumPainter::setStyle(const SpectrumStyle &style) { m_style = style; }
const SpectrumStyle &SpectrumPainter::style() const { return m_style; }
void SpectrumPainter::setFont(const QFont &font) { m_font = font; }
const QFont &SpectrumPainter::font() const { return m_font; }

// Has to run after every change of m_scene, since carrierAt() returns positions found in the
// prepared list as indexes into the scene's carriers.
void SpectrumPainter::prepare() { *m_prepared = prepareSpectrum(m_scene); }

// A band of 470000 to 608000 is 138000 wide, so the margin is 1380 and the window runs from 468620
// to 609380. The floors of 1 kHz on width and margin keep the result a valid window even for a
// band of one frequency.
SpectrumWindow SpectrumPainter::fullWindow() const
{
    const double low = m_scene.band.lowKhz;
    const double high = std::max<double>(m_scene.band.highKhz, low + 1);
    const double margin = std::max((high - low) * kWindowMargin, 1.0);
    return {low - margin, high + margin};
}

// Checks only that the window can be mapped, not that it lies inside the band; zoomed() and
// panned() do the limiting.
SpectrumWindow SpectrumPainter::usable(const SpectrumWindow &window) const
{
    // A window of no width (or not a number) would put every frequency at one x, or none.
    const bool wide = std::isfinite(window.lowKhz) && std::isfinite(window.highKhz) &&
                      window.highKhz > window.lowKhz;
    return wide ? window : fullWindow();
}

SpectrumWindow SpectrumPainter::zoomed(const SpectrumWindow &given, double factor, double kHz) const
{
    const SpectrumWindow window = usable(given);
    const SpectrumWindow full = fullWindow();
    // Written as a negation so that a factor that is not a number is refused along with zero and
    // negative ones.
    if (!(factor > 0))
        return window;
    // The inner min keeps the lower limit from exceeding the upper one on a band narrower than
    // kMinWindowKhz, where clamp would be undefined.
    const double width = std::clamp(window.widthKhz() / factor,
                                    std::min(kMinWindowKhz, full.widthKhz()), full.widthKhz());
    // kHz keeps its share of the window.
    const double share = window.widthKhz() > 0
                             ? std::clamp((kHz - window.lowKhz) / window.widthKhz(), 0.0, 1.0)
                             : 0.5;
    // Doubling the zoom of 500000 to 510000 around 502500 gives share 0.25 and width 5000, so the
    // new window is 501250 to 506250. With kHz outside the window the share stops at 0 or 1, and
    // the new window begins or ends at kHz.
    const double low = kHz - share * width;
    // A pan by nothing applies the band's limits; near the ends this takes precedence over keeping
    // kHz in place.
    return panned({low, low + width}, 0);
}

SpectrumWindow SpectrumPainter::panned(const SpectrumWindow &given, double kHz) const
{
    const SpectrumWindow window = usable(given);
    const SpectrumWindow full = fullWindow();
    // A window wider than the full one is narrowed first, otherwise the upper limit of the clamp
    // below would fall under its lower limit.
    const double width = std::min(window.widthKhz(), full.widthKhz());
    // The width is kept and the move cut short: in a full window of 468620 to 609380, moving
    // 600000 to 605000 up by 10000 stops at 604380 to 609380.
    const double low = std::clamp(window.lowKhz + kHz, full.lowKhz, full.highKhz - width);
    return {low, low + width};
}

QRectF SpectrumPainter::plotArea(const QRectF &rect, const QPaintDevice *device) const
{
    return spectrumLayout(m_scene, m_font, device, rect).plot;
}

double SpectrumPainter::xOfKhz(const QRectF &rect, const SpectrumWindow &window, double kHz,
                               const QPaintDevice *device) const
{
    return spectrumX(plotArea(rect, device), usable(window), kHz);
}

double SpectrumPainter::khzAtX(const QRectF &rect, const SpectrumWindow &window, double x,
                               const QPaintDevice *device) const
{
    return spectrumKhz(plotArea(rect, device), usable(window), x);
}

std::optional<std::size_t> SpectrumPainter::carrierAt(const QRectF &rect,
                                                      const SpectrumWindow &given,
                                                      const QPointF &point,
                                                      const QPaintDevice *device) const
{
    const SpectrumWindow window = usable(given);
    const SpectrumLayout layout = spectrumLayout(m_scene, m_font, device, rect);
    const QRectF &plot = layout.plot;
    // Only the height is tested, so a point slightly beside the plot can still find a carrier at
    // its edge; describeAt() tests the sides itself.
    if (point.y() < plot.top() || point.y() > plot.bottom() || m_scene.carriers.empty())
        return std::nullopt;
    const double reach = layout.line * kHitShare;
    // Must be ascending for the binary search and in the same order as m_scene.carriers, because
    // the position found is returned as the index.
    const std::vector<double> &kHz = m_prepared->carrierKhz;
    const double at = spectrumKhz(plot, window, point.x());
    const auto first =
        std::lower_bound(kHz.begin(), kHz.end(), spectrumKhz(plot, window, point.x() - reach));
    std::optional<std::size_t> nearest;
    double best = reach;
    for (auto it = first; it != kHz.end(); ++it) {
        // Distance is measured in x, so the reach looks the same at every zoom. Since frequencies
        // ascend, the first carrier right of the pointer and out of reach ends the search.
        const double distance = std::abs(spectrumX(plot, window, *it) - point.x());
        if (*it > at && distance > reach)
            break;
        // At distances 5, 3 and 3 the second carrier wins and the third leaves it in place. The
        // equality also lets in a carrier at exactly the reach, where best starts.
        if (distance <= best) {
            // Of carriers drawn on one spot, the first one given.
            if (!nearest || distance < best)
                nearest = static_cast<std::size_t>(it - kHz.begin());
            best = distance;
        }
    }
    return nearest;
}

std::vector<std::string> SpectrumPainter::describeCarrier(std::size_t index) const
{
    if (index >= m_scene.carriers.size())
        return {};
    const SpectrumCarrier &carrier = m_scene.carriers[index];
    std::string first = mhzText(carrier.kHz) + " MHz, ";
    // Channels are stored from zero and shown from one. A carrier not matched to a unit in the
    // scene is named by its label.
    if (carrier.unit)
        first +=
            m_scene.units[*carrier.unit].name + ", channel " + std::to_string(carrier.channel + 1);
    else
        first += carrier.label;
    first += carrier.conflicts.empty()
                 ? ", no conflicts"
                 : ", " + plural(carrier.conflicts.size(), "conflict", "conflicts");
    std::vector<std::string> lines{first};
    lines.insert(lines.end(), carrier.conflicts.begin(), carrier.conflicts.end());
    return lines;
}

std::vector<std::string> SpectrumPainter::describeAt(const QRectF &rect,
                                                     const SpectrumWindow &given,
                                                     const QPointF &point,
                                                     const QPaintDevice *device) const
{
    const SpectrumWindow window = usable(given);
    const SpectrumLayout layout = spectrumLayout(m_scene, m_font, device, rect);
    const QRectF &plot = layout.plot;
    // The area goes on below the plot to the end of the fifth-order strip. There carrierAt() finds
    // nothing, but spares, bands, scan and products are still described.
    if (point.x() < plot.left() || point.x() > plot.right() || point.y() < plot.top() ||
        point.y() > layout.fifth.bottom())
        return {};
    std::vector<std::string> lines;
    if (const std::optional<std::size_t> carrier = carrierAt(rect, window, point, device))
        lines = describeCarrier(*carrier);
    // The reach is fixed in x, so it covers more kilohertz the wider the window: 8 units across a
    // plot 1000 wide showing 10000 kHz is 80 kHz to each side.
    const double reach = layout.line * kHitShare;
    const double low = spectrumKhz(plot, window, point.x() - reach);
    const double high = spectrumKhz(plot, window, point.x() + reach);
    const auto near = [&](std::uint32_t kHz) { return kHz >= low && kHz <= high; };
    for (const std::uint32_t kHz : m_scene.spares)
        if (near(kHz))
            lines.push_back("spare " + mhzText(kHz) + " MHz");
    for (const std::uint32_t kHz : m_scene.otherKhz)
        if (near(kHz))
            lines.push_back("other system " + mhzText(kHz) + " MHz");
    const double at = spectrumKhz(plot, window, point.x());
    // The pointer's frequency has a fraction while highKhz is a whole kilohertz that belongs to
    // the band, so a band ending at 476000 still holds 476000.7.
    for (const SpectrumBand &band : m_scene.bands)
        if (at >= band.range.lowKhz && at <= band.range.highKhz + 1.0)
            lines.push_back(bandText(band));
    // The frequency in the text is the pointer's, rounded to a whole kilohertz, not that of a
    // reading.
    if (const std::optional<double> dBm = scanLevelNear(m_scene, at, high - low))
        lines.push_back("scan " + dbmText(*dBm) + " dBm at " +
                        mhzText(static_cast<std::int64_t>(std::llround(at))) + " MHz");
    const double productReach = layout.line * kProductsNearShare;
    const ProductCounts products = productsWithin(
        *m_prepared, m_scene.products, spectrumKhz(plot, window, point.x() - productReach),
        spectrumKhz(plot, window, point.x() + productReach));
    if (products.third > 0 || products.fifth > 0)
        lines.push_back("products near " + mhzText(static_cast<std::int64_t>(std::llround(at))) +
                        " MHz: " + plural(products.third, "third-order", "third-order") + ", " +
                        plural(products.fifth, "fifth-order", "fifth-order"));
    return lines;
}

void SpectrumPainter::paint(QPainter &painter, const QRectF &rect,
                            const SpectrumWindow &window) const
{
    const SpectrumLayout layout = spectrumLayout(m_scene, m_font, painter.device(), rect);
    const SpectrumFrame frame{m_scene, *m_prepared, m_style, layout, usable(window), painter};
    // Clip and font are changed on the caller's painter, so every way out of this method has to
    // reach restore().
    painter.save();
    // A rectangle too small for the picture's least size clips it rather than being overrun.
    painter.setClipRect(rect, Qt::IntersectClip);
    painter.setFont(layout.font);
    painter.fillRect(rect, m_style.background);
    // Later layers cover earlier ones where they overlap, so the shaded bands and the scan lie
    // beneath the axis and the carriers.
    drawBands(frame);
    drawScan(frame);
    drawAxis(frame);
    drawCarriers(frame);
    drawProducts(frame);
    drawTvAxis(frame);
    drawLegend(frame);
    painter.restore();
}

QColor SpectrumPainter::unitColour(std::size_t colourIndex)
{
    // With seven colours, index 7 gets the same colour as index 0.
    return QColor::fromRgb(kUnitPalette[colourIndex % kUnitPalette.size()]);
}

std::size_t SpectrumPainter::paletteSize() { return kUnitPalette.size(); }

QImage spectrumImage(const SpectrumPainter &painter, const QSize &size,
                     const SpectrumWindow &window, double ratio)
{
    // A size of 800 by 600 at ratio 2 allocates 1600 by 1200 pixels; setting the ratio before the
    // painter starts lets paint() go on working in 800 by 600.
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    // A new QImage is uninitialised, and rounding can leave it wider than the painted rectangle:
    // 101 at ratio 1.5 becomes 152 pixels, of which the rectangle covers 151.5.
    image.fill(painter.style().background);
    QPainter p(&image);
    painter.paint(p, QRectF(QPointF(0, 0), QSizeF(size)), window);
    return image;
}

QFont spectrumFontFor(const QSize &size, QFont font)
{
    // About 36 lines of text over the height and 100 letters across, 11 to 28 pixels high.
    const int pixels = std::clamp(std::min(size.height() / 36, size.width() / 100), 11, 28);
    // For 1920 by 1080 the height allows 30 and the width 19, so 19 is used; 400 by 300 would give
    // 4 and is raised to 11.
    font.setPixelSize(pixels);
    return font;
}

} // namespace ktl
