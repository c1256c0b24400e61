// The layers of a spectrum picture, each drawn for one frame from what was prepared for its
// scene: bands, the scan, the axes, the carriers, the products and the legend.
#pragma once

#include "spectrum_layout.h"
#include "spectrum_painter.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class QPainter;

namespace ktl {

// What a scene's frames share: looked up by binary search and running totals, never rebuilt per
// frame.
struct SpectrumPrepared {
    std::vector<double> carrierKhz;         // of scene.carriers, in their order (ascending)
    std::vector<std::uint64_t> thirdBefore; // running totals of the products' bins
    std::vector<std::uint64_t> fifthBefore;
    double dbmLow = -110; // the scan's scale
    double dbmHigh = -20;
};

SpectrumPrepared prepareSpectrum(const SpectrumScene &scene);

struct SpectrumFrame {
    const SpectrumScene &scene;
    const SpectrumPrepared &prepared;
    const SpectrumStyle &style;
    const SpectrumLayout &layout;
    SpectrumWindow window;
    QPainter &painter;
};

double spectrumX(const QRectF &plot, const SpectrumWindow &window, double kHz);
double spectrumKhz(const QRectF &plot, const SpectrumWindow &window, double x);

struct ProductCounts {
    std::uint64_t third = 0;
    std::uint64_t fifth = 0;
};
// The products in the bins that [lowKhz, highKhz] touches.
ProductCounts productsWithin(const SpectrumPrepared &prepared, const IntermodBins &bins,
                             double lowKhz, double highKhz);

// The strongest reading within reachKhz of kHz, or of the nearest readings around it.
std::optional<double> scanLevelNear(const SpectrumScene &scene, double kHz, double reachKhz);

// "TV channel 21, 470.000–478.000 MHz"
std::string bandText(const SpectrumBand &band);

// A band's area shaded as its kind is: hatched one way for an excluded range, the other way for
// a range kept clear of the scan, plain for a TV channel.
void shadeBand(QPainter &painter, const SpectrumStyle &style, SpectrumBandKind kind,
               const QRectF &area);

void drawBands(const SpectrumFrame &frame);
void drawScan(const SpectrumFrame &frame);
void drawAxis(const SpectrumFrame &frame);
void drawCarriers(const SpectrumFrame &frame);
void drawProducts(const SpectrumFrame &frame);
void drawTvAxis(const SpectrumFrame &frame);
void drawLegend(const SpectrumFrame &frame);

} // namespace ktl
