#include "spectrum_text_object.h"

#include "frequency_list.h"

#include <QPainter>

namespace ktl {

namespace {

constexpr int kSizeProperty = QTextFormat::UserProperty + 1;

} // namespace

SpectrumTextObject::SpectrumTextObject(const ReportContent &content) : m_content(content)
{
    m_summary = std::to_string(content.carriers.size()) + " carriers";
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
    painter->save();
    painter->setPen(QPen(Qt::black, 2));
    painter->drawRect(rect);
    painter->restore();
}

} // namespace ktl
