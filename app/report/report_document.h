// The coordination report laid out on pages: a text document of the report's content, broken
// into pages of A4 or Letter with margins and page numbers, so that a unit's table does not start
// at the foot of a page without its rows. The same page layout paints the PDF file and a page
// image, and gives the report's plain text.
#pragma once

#include "report_content.h"

#include <QByteArray>
#include <QImage>
#include <QPageSize>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class QPainter;
class QTextDocument;
class QTextBlock;
class QTextTable;

namespace ktl {

class SpectrumTextObject;

enum class ReportPaper { A4, Letter };

class ReportDocument {
public:
    ReportDocument(const ReportContent &content, ReportPaper paper);
    ~ReportDocument();
    ReportDocument(const ReportDocument &) = delete;
    ReportDocument &operator=(const ReportDocument &) = delete;

    int pageCount() const;
    // Paints one page, from 0, with the painter's unit a layout unit (1/kLayoutDpi inch) and the
    // page's top left corner at the origin.
    void paintPage(QPainter &painter, int page) const;
    // The whole report as a PDF file.
    QByteArray pdf() const;
    // One page, white, at dpi dots per inch.
    QImage pageImage(int page, int dpi) const;
    // The report's text: paragraphs a line each, a table's row with its cells between tabs, the
    // picture by its summary.
    QString plainText() const;

    QPageSize pageSize() const;
    // The page's body: the page without its margins and footer, in layout units.
    QSizeF bodySize() const;

    // Where each unit's table lies: the page of its name line and of its first channel's row.
    struct TablePlace {
        int headPage = 0;
        int firstRowPage = 0;
    };
    std::vector<TablePlace> unitTablePlaces() const;

    static constexpr int kLayoutDpi = 288;

private:
    // Moves a heading, or a unit's table whose header rows would stay at the foot of a page
    // without what follows them, to the next page.
    void keepHeadsWithWhatFollows();
    TablePlace placeOf(QTextTable *table) const;
    int pageOf(const QTextBlock &block, bool bottom) const;

    ReportPaper m_paper;
    QString m_title;
    QImage m_layoutDevice; // gives the layout its resolution, whatever it is painted on
    std::unique_ptr<SpectrumTextObject> m_spectrum;
    std::unique_ptr<QTextDocument> m_document;
    std::vector<QTextTable *> m_tables; // the units', owned by the document
    std::vector<int> m_headings;        // their block numbers
};

// "a4" or "letter"; none for anything else.
std::optional<ReportPaper> reportPaperNamed(const QString &name);

} // namespace ktl
