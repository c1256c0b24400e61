// The report's sections written into a text document, as plain text throughout: names come
// from units and files and are never read as markup.
#pragma once

#include "report_content.h"

#include <QSizeF>

#include <string>
#include <vector>

class QTextDocument;
class QTextTable;

namespace ktl {

// What a page break must not come between: each unit's table, in the units' order, and the
// headings (block numbers), which go with what follows them.
struct ReportParts {
    std::vector<QTextTable *> tables;
    std::vector<int> headings;
};

// Writes the report into document (empty), the spectrum picture as one object of pictureSize
// (layout units) with its summary below it.
ReportParts writeReportSections(QTextDocument &document, const ReportContent &content,
                                const QSizeF &pictureSize, const std::string &pictureSummary);

// Every line the report gives about the rules and what is on the air, and about the conflicts,
// as the document shows them.
std::vector<std::string> rulesLines(const FrequencyRules &rules);
std::vector<std::string> airLines(const ReportContent &content);

// The table header rows of each unit's table: its name line and the column captions.
inline constexpr int kUnitTableHeaderRows = 2;

} // namespace ktl
