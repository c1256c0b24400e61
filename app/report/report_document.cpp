/*
 * Lays the report out once, in the constructor, and then paints that one layout wherever it is
 * wanted. The text is written first, then the resolution, the picture's handler and the page size
 * are set, and last the headings and tables that would be cut off from what follows are moved to a
 * new page. paintPage draws a window of the long laid-out document plus a footer; pdf and
 * pageImage both go through it, so their pages break alike. Lengths are layout units of 1/288 inch
 * throughout, except font sizes, which are points.
 */
#include "report_document.h"

#include "report_sections.h"
#include "spectrum_text_object.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <algorithm>
#include <cmath>

namespace ktl {

namespace {

// 288 / 25.4 is about 11.34 units to a millimetre, which makes the 18 mm margin about 204 units.
constexpr double kMillimetre = ReportDocument::kLayoutDpi / 25.4;
constexpr double kMarginMm = 18;
// The page number's line below the body.
constexpr double kFooterMm = 10;
constexpr double kFooterPoints = 8;
// The picture's height to its width.
constexpr double kPictureAspect = 0.5;

QPageSize pageSizeOf(ReportPaper paper)
{
    return QPageSize(paper == ReportPaper::A4 ? QPageSize::A4 : QPageSize::Letter);
}

// Points to layout units.
double layoutUnits(double points) { return points * ReportDocument::kLayoutDpi / 72.0; }

void appendFrameText(QTextFrame *frame, QStringList &lines);

void appendTableText(QTextTable *table, QStringList &lines)
{
    for (int row = 0; row < table->rows(); ++row) {
        QStringList cells;
        for (int column = 0; column < table->columns(); ++column) {
            const QTextTableCell cell = table->cellAt(row, column);
            // cellAt gives the same cell for each place a merged cell covers, and only its top
            // left place passes. A name row merged over four columns thus gives one text without
            // trailing tabs.
            if (cell.column() != column || cell.row() != row)
                continue; // a merged cell is given once
            QStringList cellLines;
            for (auto it = cell.begin(); !it.atEnd(); ++it)
                if (it.currentBlock().isValid())
                    cellLines.append(it.currentBlock().text());
            cells.append(cellLines.join(QLatin1Char(' ')));
        }
        lines.append(cells.join(QLatin1Char('\t')));
    }
}

void appendFrameText(QTextFrame *frame, QStringList &lines)
{
    for (auto it = frame->begin(); !it.atEnd(); ++it) {
        if (QTextFrame *child = it.currentFrame()) {
            if (auto *table = qobject_cast<QTextTable *>(child))
                appendTableText(table, lines);
            else
                appendFrameText(child, lines);
        } else if (it.currentBlock().isValid()) {
            // The picture is a paragraph holding just the object replacement character; it is
            // dropped here, and its summary stands in the text as a paragraph of its own.
            const QString text = it.currentBlock().text();
            if (!text.isEmpty() && text != QString(QChar::ObjectReplacementCharacter))
                lines.append(text);
        }
    }
}

} // namespace

std::optional<ReportPaper> reportPaperNamed(const QString &name)
{
    if (name.compare(QLatin1String("a4"), Qt::CaseInsensitive) == 0)
        return ReportPaper::A4;
    if (name.compare(QLatin1String("letter"), Qt::CaseInsensitive) == 0)
        return ReportPaper::Letter;
    return std::nullopt;
}

ReportDocument::ReportDocument(const ReportContent &content, ReportPaper paper)
    : m_paper(paper), m_title(QString::fromStdString(content.title)),
      m_layoutDevice(1, 1, QImage::Format_RGB32),
      m_spectrum(std::make_unique<SpectrumTextObject>(content)),
      m_document(std::make_unique<QTextDocument>())
{
    // bodySize has already taken off the margins, so the document must not add its own.
    m_document->setDocumentMargin(0);
    m_document->setUndoRedoEnabled(false);
    const QSizeF body = bodySize();
    // Written before the pages are set: a paged document is laid out again on every change.
    ReportParts parts = writeReportSections(
        *m_document, content, {body.width(), body.width() * kPictureAspect}, m_spectrum->summary());
    // QImage keeps its resolution in dots per metre: 288 / 0.0254 rounds to 11339. The layout
    // measures fonts on this device, so a point comes out as 4 units whatever the screen is.
    const int dotsPerMetre = int(std::lround(kLayoutDpi / 0.0254));
    m_layoutDevice.setDotsPerMeterX(dotsPerMetre);
    m_layoutDevice.setDotsPerMeterY(dotsPerMetre);
    m_document->documentLayout()->setPaintDevice(&m_layoutDevice);
    // The layout does not own the handler. m_spectrum and m_layoutDevice are declared before
    // m_document, so they are destroyed after it; keep that order.
    m_document->documentLayout()->registerHandler(SpectrumTextObject::kObjectType,
                                                  m_spectrum.get());
    m_document->setPageSize(body);
    m_tables = std::move(parts.tables);
    m_headings = std::move(parts.headings);
    // Comes last because it asks on which page blocks lie, which depends on the resolution and
    // page size set above.
    keepHeadsWithWhatFollows();
}

// Defaulted here, where SpectrumTextObject is a complete type, which unique_ptr needs to delete
// it.
ReportDocument::~ReportDocument() = default;

QPageSize ReportDocument::pageSize() const { return pageSizeOf(m_paper); }

QSizeF ReportDocument::bodySize() const
{
    // Letter is 612 by 792 points, or 2448 by 3168 units. Two margins of 204.1 leave a width of
    // 2039.8; the height also loses 113.4 for the footer and is 2646.4.
    const QSizeF page = pageSize().size(QPageSize::Point);
    const double margin = kMarginMm * kMillimetre;
    return {layoutUnits(page.width()) - 2 * margin,
            layoutUnits(page.height()) - 2 * margin - kFooterMm * kMillimetre};
}

int ReportDocument::pageOf(const QTextBlock &block, bool bottom) const
{
    // The layout's y runs on through the pages, one body height each: with a height of 2646.4, a
    // top at 2700 is on page 1, the second page. A bottom exactly on the boundary counts as the
    // next page.
    const QRectF rect = m_document->documentLayout()->blockBoundingRect(block);
    return int(std::floor((bottom ? rect.bottom() : rect.top()) / bodySize().height()));
}

ReportDocument::TablePlace ReportDocument::placeOf(QTextTable *table) const
{
    // The row after the header rows is the first channel's. Its bottom is taken, so a row that
    // reaches into the next page counts as lying there.
    const int firstRow = std::min(table->rows() - 1, kUnitTableHeaderRows);
    return {pageOf(table->cellAt(0, 0).firstCursorPosition().block(), false),
            pageOf(table->cellAt(firstRow, 0).firstCursorPosition().block(), true)};
}

std::vector<ReportDocument::TablePlace> ReportDocument::unitTablePlaces() const
{
    std::vector<TablePlace> places;
    for (QTextTable *table : m_tables)
        places.push_back(placeOf(table));
    return places;
}

void ReportDocument::keepHeadsWithWhatFollows()
{
    // In document order: each move lays out again what follows it.
    std::vector<std::pair<int, QTextTable *>> heads;
    for (const int heading : m_headings)
        heads.emplace_back(m_document->findBlockByNumber(heading).position(), nullptr);
    for (QTextTable *table : m_tables)
        heads.emplace_back(table->firstPosition(), table);
    // Only formats change in the loop below, never text, so the positions collected here stay
    // valid while the pages shift. Going from front to back lets each test see the moves made
    // before it.
    std::sort(heads.begin(), heads.end(),
              [](const auto &a, const auto &b) { return a.first < b.first; });
    for (const auto &[position, table] : heads) {
        if (table) {
            const TablePlace place = placeOf(table);
            if (place.headPage == place.firstRowPage)
                continue;
            QTextTableFormat format = table->format();
            format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            table->setFormat(format);
            continue;
        }
        const QTextBlock heading = m_document->findBlock(position);
        const QTextBlock next = heading.next();
        if (!next.isValid() || pageOf(heading, false) == pageOf(next, true))
            continue;
        QTextBlockFormat format;
        format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        // Merging adds the page break and keeps the heading's margins, which setting this
        // otherwise empty format would clear.
        QTextCursor(heading).mergeBlockFormat(format);
    }
}

int ReportDocument::pageCount() const { return m_document->pageCount(); }

void ReportDocument::paintPage(QPainter &painter, int page) const
{
    const double margin = kMarginMm * kMillimetre;
    const QSizeF body = bodySize();
    painter.save();
    painter.translate(margin, margin);
    // Page 2 shows the strip from twice the body height on: the document is shifted up by that
    // much, and the clip keeps the neighbouring pages out of the margins.
    const QRectF visible(0, page * body.height(), body.width(), body.height());
    painter.setClipRect(QRectF(QPointF(0, 0), body));
    painter.translate(0, -visible.top());
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = visible;
    // Set explicitly, so that an application palette with light text cannot reach the white page.
    context.palette.setColor(QPalette::Text, Qt::black);
    m_document->documentLayout()->draw(&painter, context);
    painter.restore();

    painter.save();
    QFont font = m_document->defaultFont();
    font.setPointSizeF(kFooterPoints);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const QRectF footer(margin, margin + body.height(), body.width(), kFooterMm * kMillimetre);
    painter.drawText(footer, Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine, m_title);
    painter.drawText(footer, Qt::AlignRight | Qt::AlignBottom | Qt::TextSingleLine,
                     QStringLiteral("Page %1 of %2").arg(page + 1).arg(pageCount()));
    painter.restore();
}

QByteArray ReportDocument::pdf() const
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setPageSize(pageSize());
        // paintPage adds the margins itself; the writer's own would shift the page a second time.
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setResolution(kLayoutDpi);
        writer.setTitle(m_title);
        writer.setCreator(QStringLiteral("Morvel KTL"));
        QPainter painter(&writer);
        for (int page = 0; page < pageCount(); ++page) {
            // The writer starts with a page open, so a new one is asked for only from the second
            // on.
            if (page > 0)
                writer.newPage();
            paintPage(painter, page);
        }
    }
    return bytes;
}

QImage ReportDocument::pageImage(int page, int dpi) const
{
    const QSizeF points = pageSize().size(QPageSize::Point);
    // Letter at 96 dpi gives 816 by 1056 pixels, painted below with a scale of 96 / 288, a third.
    QImage image(int(std::lround(points.width() * dpi / 72.0)),
                 int(std::lround(points.height() * dpi / 72.0)), QImage::Format_RGB32);
    // Painted at the layout's resolution, scaled down: what measures its text on the device
    // (the footer, the picture) then measures as it does on a PDF page.
    const auto setDpi = [&](int dotsPerInch) {
        image.setDotsPerMeterX(int(std::lround(dotsPerInch / 0.0254)));
        image.setDotsPerMeterY(int(std::lround(dotsPerInch / 0.0254)));
    };
    setDpi(kLayoutDpi);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        const double scale = double(dpi) / kLayoutDpi;
        painter.scale(scale, scale);
        paintPage(painter, page);
    }
    // Once the painter has ended, the image is marked with the density its pixels really have.
    setDpi(dpi);
    return image;
}

QString ReportDocument::plainText() const
{
    QStringList lines;
    appendFrameText(m_document->rootFrame(), lines);
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

} // namespace ktl
