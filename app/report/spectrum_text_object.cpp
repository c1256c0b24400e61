/*
 * Builds the spectrum scene once from the report's content and draws it whenever the text layout
 * asks for the picture. The constructor fills the painter and the summary that the other methods
 * use. format() stores the wanted size in the character's own format and intrinsicSize() reads it
 * from there, so the size travels with the text, not with this object.
 */
#include "spectrum_text_object.h"

#include "frequency_list.h"

#include <QPainter>

namespace ktl {

namespace {

constexpr int kSizeProperty = QTextFormat::UserProperty + 1;
// The picture's text beside the report's body text.
constexpr double kPicturePoints = 7;

} // namespace

SpectrumTextObject::SpectrumTextObject(const ReportContent &content)
{
    std::vector<SpectrumUnitInput> units;
    // A unit without a range has no place on the frequency axis and is left out; one without a
    // name goes by its uuid.
    for (const ReportUnit &unit : content.units)
        if (unit.range)
            units.push_back({unit.uuid, unit.name.empty() ? unit.uuid : unit.name, *unit.range});
    std::vector<SpectrumTvChannelInput> tv;
    for (const TvChannel &channel : content.air.tv)
        tv.push_back({channel.number, channel.range});
    SpectrumInput input;
    input.units = units;
    input.carriers = content.carriers;
    input.report = &content.check;
    input.air = content.air;
    input.tvChannels = tv;
    input.scan = content.scan;
    input.scanThresholdDbm = content.scanThresholdDbm;
    input.spares = content.spares;
    input.rules = content.rules;
    SpectrumScene scene = spectrumScene(input);
    // The summary must be taken before the scene is moved into the painter.
    m_summary = spectrumSummary(scene);
    m_painter.setScene(std::move(scene));
    m_painter.setStyle(SpectrumStyle::light());
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(kPicturePoints);
    m_painter.setFont(font);
}

QTextCharFormat SpectrumTextObject::format(const QSizeF &size)
{
    QTextCharFormat format;
    format.setObjectType(kObjectType);
    format.setProperty(kSizeProperty, size);
    return format;
}

QSizeF SpectrumTextObject::intrinsicSize(QTextDocument *, int, const QTextFormat &format)
{
    return format.property(kSizeProperty).toSizeF();
}

void SpectrumTextObject::drawObject(QPainter *painter, const QRectF &rect, QTextDocument *, int,
                                    const QTextFormat &)
{
    // The same painter draws the text around the picture, so its state is put back afterwards.
    painter->save();
    m_painter.paint(*painter, rect, m_painter.fullWindow());
    painter->restore();
}

} // namespace ktl
