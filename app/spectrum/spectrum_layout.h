// Where each part of a spectrum picture goes in a rectangle, measured from the font on the
// device painted on: the legend, the TV channels' axis, the plot, the MHz axis and the rows of
// products under it. The painter and its geometry share it, so what is hit is what is drawn.
#pragma once

#include "spectrum_scene.h"

#include <QFont>
#include <QRectF>
#include <QString>

#include <cstddef>
#include <vector>

class QPaintDevice;

namespace ktl {

struct SpectrumLegendEntry {
    enum class Kind {
        Unit,
        ListLine,
        Conflict,
        Spare,
        OtherSystem,
        Excluded,
        TvChannel,
        Scan,
        ScanClear,
        More
    };
    Kind kind = Kind::Unit;
    std::size_t unit = 0; // of a Unit entry: its index in the scene
    QString text;
    QRectF swatch;  // the sample drawn before the text
    QPointF textAt; // the text's baseline start
};

struct SpectrumLayout {
    QFont font;       // the painter's font, as measured on the device
    double line = 0;  // the font's line height: every size below is a share of it
    double ratio = 1; // device pixels to a pixel
    double pad = 0;
    double thin = 1; // pen widths
    double thick = 2;
    double ascent = 0;
    double halfLabel = 0; // half the width of a tick's label
    std::vector<SpectrumLegendEntry> legend;
    QRectF tvAxis; // empty without TV channels
    QRectF plot;
    double markerRoom = 0; // at the plot's top, above the carriers' lines
    QRectF axis;           // ticks and MHz labels
    QRectF third;          // third-order products' ticks
    QRectF fifth;          // fifth-order products' ticks, shorter
    QRectF dbmScale;       // left of the plot, with a scan
};

SpectrumLayout spectrumLayout(const SpectrumScene &scene, const QFont &font,
                              const QPaintDevice *device, const QRectF &rect);

// The MHz axis's ticks for a window of widthKhz drawn over widthPx, labels at least minSpacingPx
// apart: the step between labels and between minor ticks, in kHz, and the decimals shown.
struct SpectrumTicks {
    double majorKhz = 1000;
    double minorKhz = 200;
    int decimals = 0;
};
SpectrumTicks spectrumTicks(double widthKhz, double widthPx, double minSpacingPx);

} // namespace ktl
