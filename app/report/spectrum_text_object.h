// The spectrum picture inside the report's text: an object of the text document that the
// spectrum painter draws wherever the page layout puts it, as vectors in a PDF and as pixels in
// a page image.
#pragma once

#include "report_content.h"
#include "spectrum_painter.h"

#include <QObject>
#include <QSizeF>
#include <QTextObjectInterface>

#include <string>

namespace ktl {

class SpectrumTextObject : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    static constexpr int kObjectType = QTextFormat::UserObject + 36;

    explicit SpectrumTextObject(const ReportContent &content);

    // The format of the character that stands for the picture, size in layout units.
    static QTextCharFormat format(const QSizeF &size);

    // "11 carriers, 3 in conflict, 2 excluded ranges", as the window's spectrum sums it up.
    const std::string &summary() const { return m_summary; }

    QSizeF intrinsicSize(QTextDocument *document, int positionInDocument,
                         const QTextFormat &format) override;
    void drawObject(QPainter *painter, const QRectF &rect, QTextDocument *document,
                    int positionInDocument, const QTextFormat &format) override;

private:
    SpectrumPainter m_painter;
    std::string m_summary;
};

} // namespace ktl
