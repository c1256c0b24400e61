// Draws a spectrum scene into any QPainter rectangle (a widget, an image, a PDF page), for a
// visible window of its band, and answers what lies where in that drawing. Sizes follow the font
// and the paint device, so the picture reads the same at any pixel ratio or resolution; what
// does not change with the window is prepared once per scene, so a frame is a few calls.
#pragma once

#include "spectrum_scene.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSize>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QPainter;
class QPaintDevice;

namespace ktl {

struct SpectrumPrepared;

// The part of the band in view, both ends in kHz; highKhz is above lowKhz (the painter takes a
// window that is not as its full window).
struct SpectrumWindow {
    double lowKhz = 0;
    double highKhz = 1;

    double widthKhz() const { return highKhz - lowKhz; }
    bool operator==(const SpectrumWindow &) const = default;
};

// The picture's neutral colours; the units' colours come from the palette.
struct SpectrumStyle {
    QColor background;
    QColor text;
    QColor grid;
    QColor otherSystem; // other systems' carriers
    QColor spare;
    QColor trace;     // the scan's fill
    QColor threshold; // the scan's threshold line
    QColor excluded;  // shades of the bands
    QColor tv;
    QColor scanClear;
    QColor products;

    static SpectrumStyle dark();  // for the window's dark palette
    static SpectrumStyle light(); // for paper and image files
};

class SpectrumPainter {
public:
    SpectrumPainter();
    explicit SpectrumPainter(SpectrumScene scene);
    ~SpectrumPainter();
    SpectrumPainter(SpectrumPainter &&) noexcept;
    SpectrumPainter &operator=(SpectrumPainter &&) noexcept;

    void setScene(SpectrumScene scene);
    const SpectrumScene &scene() const;
    void setStyle(const SpectrumStyle &style);
    const SpectrumStyle &style() const;
    // Every size of the picture (lines, markers, margins, text) is measured from this font.
    void setFont(const QFont &font);
    const QFont &font() const;

    // The whole band, a little wider than the band itself so that carriers at its ends show.
    SpectrumWindow fullWindow() const;
    // The window zoomed by factor (above 1 narrows it) around kHz, which stays where it is;
    // never narrower than kMinWindowKhz nor wider than fullWindow(), and kept inside it.
    SpectrumWindow zoomed(const SpectrumWindow &window, double factor, double kHz) const;
    // The window moved by kHz (negative: to lower frequencies), kept inside fullWindow().
    SpectrumWindow panned(const SpectrumWindow &window, double kHz) const;
    static constexpr double kMinWindowKhz = 200;

    // Measured for the painter's device.
    void paint(QPainter &painter, const QRectF &rect, const SpectrumWindow &window) const;

    // Geometry of a picture painted into rect (measured for device, or for the screen): the area
    // frequencies run across, and x ↔ kHz there.
    QRectF plotArea(const QRectF &rect, const QPaintDevice *device = nullptr) const;
    double xOfKhz(const QRectF &rect, const SpectrumWindow &window, double kHz,
                  const QPaintDevice *device = nullptr) const;
    double khzAtX(const QRectF &rect, const SpectrumWindow &window, double x,
                  const QPaintDevice *device = nullptr) const;
    // The carrier drawn nearest the point within a few pixels (of the font's size) across, with
    // the point over the plot; its index into scene().carriers.
    std::optional<std::size_t> carrierAt(const QRectF &rect, const SpectrumWindow &window,
                                         const QPointF &point,
                                         const QPaintDevice *device = nullptr) const;
    // What lies at the point, in words: the carrier there (its unit and channel, its
    // conflicts), the spares and other systems' carriers there, the bands it is in, the scan's
    // level, and the products that land near it. Empty away from the plot.
    std::vector<std::string> describeAt(const QRectF &rect, const SpectrumWindow &window,
                                        const QPointF &point,
                                        const QPaintDevice *device = nullptr) const;
    // One carrier in words: "470.125 MHz, Stage Left, channel 1, 2 conflicts", then each
    // conflict on a line of its own (or "no conflicts" in the first line).
    std::vector<std::string> describeCarrier(std::size_t carrier) const;

    // The units' colours: the Okabe–Ito palette (without its black), which stays apart for the
    // common colour-blindnesses; a unit's colour index picks one, modulo its size.
    static QColor unitColour(std::size_t colourIndex);
    static std::size_t paletteSize();

private:
    void prepare();
    SpectrumWindow usable(const SpectrumWindow &window) const;

    SpectrumScene m_scene;
    SpectrumStyle m_style;
    QFont m_font;
    std::unique_ptr<SpectrumPrepared> m_prepared; // what every frame of this scene reads
};

// The picture alone as an image of size pixels, ratio device pixels to a pixel.
QImage spectrumImage(const SpectrumPainter &painter, const QSize &size,
                     const SpectrumWindow &window, double ratio = 1);

// The font a picture of size pixels is drawn with when it stands on its own (a file): its text
// grows with the picture, within what reads well.
QFont spectrumFontFor(const QSize &size, QFont font = QFont());

} // namespace ktl
