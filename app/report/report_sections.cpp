/*
 * Writes the report's content into an empty text document, section by section, and gives back the
 * unit tables and the headings' block numbers, which the page layout needs to place its breaks. A
 * Writer holds the one cursor, which stays at the document's end, so the order of calls is the
 * order on paper. The helpers turn values into words and look up the stored check; nothing is
 * computed anew, so the content's carriers and check must be filled beforehand. Text that comes
 * with the content passes through shown before it reaches the document.
 */
#include "report_sections.h"

#include "frequency_list.h"
#include "spectrum_text_object.h"

#include <QColor>
#include <QFont>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <map>
#include <utility>

namespace ktl {

namespace {

// Font sizes are points, margins and paddings layout units, so only the latter are multiplied by
// kUnit. Its 4 is the layout's 288 dpi over 72 and has to change along with kLayoutDpi.
constexpr double kBodyPoints = 9.5;
constexpr double kHeadingPoints = 13;
constexpr double kTitlePoints = 20;
// Layout units per point.
constexpr double kUnit = 4;
constexpr unsigned kHeaderShade = 0xe8e8e8;

// Text as it came, except that a control character (a line break in a name) is shown as an
// escape instead of breaking the line or vanishing.
QString shown(const std::string &text)
{
    const QString source = QString::fromStdString(text);
    QString result;
    result.reserve(source.size());
    for (const QChar c : source) {
        // A name "A", line break, "B" becomes A\x0aB, and a tab \x09. The two digits are a
        // minimum: a line separator gives \x2028.
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            result += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            result += c;
    }
    return result;
}

// The same fallback as in the carriers' labels, so a unit has one name in its table and in the
// conflicts.
std::string unitName(const ReportUnit &unit) { return unit.name.empty() ? unit.uuid : unit.name; }

// A distance of 0 kHz reads "off" instead of "0 kHz".
std::string distance(std::uint32_t kHz) { return kHz == 0 ? "off" : std::to_string(kHz) + " kHz"; }

// Appends paragraphs, the picture and tables at its cursor. Each method has to leave the cursor at
// the document's end, since the next one inserts where it stands.
class Writer {
public:
    explicit Writer(QTextDocument &document) : m_cursor(&document)
    {
        QFont body(QStringLiteral("DejaVu Sans"));
        body.setPointSizeF(kBodyPoints);
        // The default font is set as well as the character format, because the page footer takes
        // its font from the document.
        document.setDefaultFont(body);
        m_body.setFont(body);
    }

    // Has to be the first call: it fills the empty block that a new document starts with. After
    // any other paragraph that block would stay as a blank line at the top.
    void title(const std::string &text)
    {
        QTextCharFormat format = sized(kTitlePoints, true);
        QTextBlockFormat block;
        block.setBottomMargin(2 * kUnit);
        paragraph(block, format, shown(text), m_first);
    }

    void heading(const QString &text)
    {
        QTextBlockFormat block;
        block.setTopMargin(9 * kUnit);
        block.setBottomMargin(3 * kUnit);
        paragraph(block, sized(kHeadingPoints, true), text);
        // A block number counts the blocks before it. It stays right because text is only ever
        // added after this heading.
        m_headings.push_back(m_cursor.blockNumber());
    }

    const std::vector<int> &headings() const { return m_headings; }

    void line(const QString &text, int indent = 0)
    {
        QTextBlockFormat block;
        block.setIndent(indent);
        block.setBottomMargin(1 * kUnit);
        paragraph(block, m_body, text);
    }

    void boldLine(const QString &text)
    {
        QTextBlockFormat block;
        block.setTopMargin(3 * kUnit);
        QTextCharFormat format = m_body;
        format.setFontWeight(QFont::Bold);
        paragraph(block, format, text);
    }

    void picture(const QSizeF &size)
    {
        QTextBlockFormat block;
        block.setAlignment(Qt::AlignHCenter);
        // The empty paragraph comes first to give the picture a centred block of its own.
        paragraph(block, m_body, QString());
        // The character stands for the picture: its format carries the size and the object type
        // under which the layout finds the handler that draws it.
        m_cursor.insertText(QString(QChar::ObjectReplacementCharacter),
                            SpectrumTextObject::format(size));
    }

    QTextTable *unitTable(const ReportUnit &unit, const std::vector<std::string> &checks);

private:
    QTextCharFormat sized(double points, bool bold) const
    {
        QTextCharFormat format = m_body;
        format.setFontPointSize(points);
        if (bold)
            format.setFontWeight(QFont::Bold);
        return format;
    }

    // The first paragraph takes the document's empty first block.
    void paragraph(const QTextBlockFormat &block, const QTextCharFormat &format,
                   const QString &text, bool first = false)
    {
        if (first) {
            m_cursor.setBlockFormat(block);
            m_cursor.setBlockCharFormat(format);
            m_first = false;
        } else {
            m_cursor.insertBlock(block, format);
        }
        m_cursor.insertText(text, format);
    }

    QTextCursor m_cursor;
    QTextCharFormat m_body;
    bool m_first = true;
    std::vector<int> m_headings;
};

// Row 0 is the name line over the full width, row 1 the captions, and the channels follow. checks
// must hold one text for each of the unit's channels, in their order, as channelChecks gives it.
QTextTable *Writer::unitTable(const ReportUnit &unit, const std::vector<std::string> &checks)
{
    QTextTableFormat format;
    // Header rows are repeated at the top of each page that a long table runs on to.
    format.setHeaderRowCount(kUnitTableHeaderRows);
    format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    // The widths are shares of the table's width and add up to 100; the check column gets the
    // most.
    format.setColumnWidthConstraints({QTextLength(QTextLength::PercentageLength, 14),
                                      QTextLength(QTextLength::PercentageLength, 22),
                                      QTextLength(QTextLength::PercentageLength, 16),
                                      QTextLength(QTextLength::PercentageLength, 48)});
    format.setBorder(0.5 * kUnit);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    format.setBorderCollapse(true);
    format.setCellPadding(2 * kUnit);
    format.setCellSpacing(0);
    format.setTopMargin(8 * kUnit);
    // A unit without channels still gets one row, for the notice below and for the page layout,
    // which measures the first row after the header.
    const int rows = kUnitTableHeaderRows + std::max<int>(1, int(unit.channels.size()));
    QTextTable *table = m_cursor.insertTable(rows, 4, format);
    table->mergeCells(0, 0, 1, 4);

    const auto put = [&](int row, int column, const QString &text, bool bold = false) {
        QTextTableCell cell = table->cellAt(row, column);
        QTextCharFormat charFormat = m_body;
        if (bold)
            charFormat.setFontWeight(QFont::Bold);
        if (row < kUnitTableHeaderRows) {
            // Starts from the cell's present format, so that shading a merged cell does not lose
            // what the format already holds, such as its span.
            QTextCharFormat shade = cell.format();
            shade.setBackground(QColor::fromRgb(kHeaderShade));
            cell.setFormat(shade);
        }
        // Text goes in at the start of the cell, so a second put to the same cell would land
        // before the first.
        cell.firstCursorPosition().insertText(text, charFormat);
    };

    QString facts = QStringLiteral("serial ") +
                    (unit.serial ? QString::number(*unit.serial) : QStringLiteral("not given"));
    facts +=
        QStringLiteral(" · range ") +
        (unit.range ? QString::fromStdString(rangeText(*unit.range)) : QStringLiteral("not given"));
    facts += QStringLiteral(" · ") + shown(unit.uuid);
    // The name line mixes bold and plain text, which put cannot do in one call. put with an empty
    // text only shades the cell; the two insertions then go through one cursor, which moves on
    // behind each text and so keeps the name before the facts.
    QTextCursor head = table->cellAt(0, 0).firstCursorPosition();
    put(0, 0, QString());
    QTextCharFormat bold = m_body;
    bold.setFontWeight(QFont::Bold);
    head.insertText(shown(unitName(unit)), bold);
    head.insertText(QStringLiteral("    ") + facts, m_body);

    const QStringList captions{QStringLiteral("Channel"), QStringLiteral("Frequency"),
                               QStringLiteral("Enabled"), QStringLiteral("Check")};
    for (int column = 0; column < captions.size(); ++column)
        put(1, column, captions[column], true);
    if (unit.channels.empty()) {
        // The notice takes the single body row, merged into one cell.
        table->mergeCells(kUnitTableHeaderRows, 0, 1, 4);
        put(kUnitTableHeaderRows, 0, QStringLiteral("No channels known"));
    }
    for (std::size_t i = 0; i < unit.channels.size(); ++i) {
        const ReportChannel &channel = unit.channels[i];
        const int row = kUnitTableHeaderRows + int(i);
        // The number shown is the channel's own, while the row follows its place in the list.
        put(row, 0, QString::number(channel.number));
        put(row, 1,
            channel.kHz ? QString::fromStdString(mhzText(*channel.kHz)) + QStringLiteral(" MHz")
                        : QStringLiteral("not given"));
        put(row, 2,
            channel.enabled ? (*channel.enabled ? QStringLiteral("on") : QStringLiteral("off"))
                            : QStringLiteral("not given"));
        put(row, 3, QString::fromStdString(checks[i]));
    }
    // insertTable leaves the cursor in the first cell; without this step the next paragraph or
    // table would be written inside this one.
    m_cursor.movePosition(QTextCursor::End);
    return table;
}

// By channel of the unit: "clean", "⚠ in conflict" or "⚠ repeat", empty when it is off.
std::vector<std::string> channelChecks(const ReportContent &content, const ReportUnit &unit)
{
    std::vector<std::string> checks(unit.channels.size());
    // From the channel's index in the unit to its carrier's index in the content. Should a channel
    // occur twice, emplace keeps the first carrier.
    std::map<std::size_t, std::size_t> carrierOf;
    for (std::size_t i = 0; i < content.carriers.size(); ++i)
        if (content.carriers[i].unit == unit.uuid)
            carrierOf.emplace(content.carriers[i].channel, i);
    for (std::size_t i = 0; i < unit.channels.size(); ++i) {
        // Channels are numbered from 1 and carriers index them from 0, so channel 3 is looked up
        // as 2.
        const auto carrier = carrierOf.find(unit.channels[i].number - 1);
        // Without a carrier the channel is off, or its state or frequency is not known; its text
        // stays empty.
        if (carrier == carrierOf.end())
            continue;
        // The check's conflicts are listed by carrier, so the carrier's index is used here and not
        // the channel's.
        const std::size_t index = carrier->second;
        const bool hit = index < content.check.carrierConflicts.size() &&
                         !content.check.carrierConflicts[index].empty();
        checks[i] = hit ? "\u26a0 in conflict" : "clean";
    }
    return checks;
}

// Every carrier in conflict with its conflicts in words; carriers on one frequency with the same
// conflicts are one entry, named by all of their channels.
void writeConflicts(Writer &writer, const ReportContent &content)
{
    // One key for each entry, with the entry's channel names at the same index in names. The
    // pointers lead into content, which stays unchanged while they are used.
    std::vector<std::pair<std::uint32_t, const std::vector<std::string> *>> keys;
    std::vector<std::string> names;
    for (std::size_t i = 0; i < content.carriers.size(); ++i) {
        if (i >= content.check.carrierConflicts.size() || content.check.carrierConflicts[i].empty())
            continue;
        const std::vector<std::string> &lines = content.check.carrierConflicts[i];
        std::size_t k = 0;
        // Compares the conflict texts themselves, not the pointers. Three channels on 500000 kHz,
        // two of them with equal texts, give two entries. The search from the front keeps the
        // entries in the order of their first carrier.
        while (k < keys.size() &&
               !(keys[k].first == content.carriers[i].kHz && *keys[k].second == lines))
            ++k;
        if (k == keys.size()) {
            keys.emplace_back(content.carriers[i].kHz, &lines);
            names.push_back(content.carriers[i].label);
        } else {
            names[k] += ", " + content.carriers[i].label;
        }
    }
    // No entry means that no carrier has a conflict, and a single line with the count replaces the
    // list.
    if (keys.empty()) {
        const std::size_t count = content.carriers.size();
        writer.line(
            QString::fromStdString("No conflicts among " + std::to_string(count) +
                                   (count == 1 ? " enabled channel." : " enabled channels.")));
        return;
    }
    for (std::size_t k = 0; k < keys.size(); ++k) {
        // The labels contain unit names, so they are escaped like the names in the tables.
        writer.boldLine(shown(names[k]) + QStringLiteral(" (") +
                        QString::fromStdString(mhzText(keys[k].first)) + QStringLiteral(" MHz)"));
        for (const std::string &line : *keys[k].second)
            writer.line(shown(line), 1);
    }
}

QString rangesText(const std::vector<FrequencyRange> &ranges)
{
    if (ranges.empty())
        return QStringLiteral("none");
    QStringList texts;
    for (const FrequencyRange &range : ranges)
        texts.append(QString::fromStdString(rangeText(range)));
    return texts.join(QStringLiteral(", "));
}

} // namespace

std::vector<std::string> rulesLines(const FrequencyRules &rules)
{
    // As an example, f1 at 500000 and f2 at 500400 kHz put the third order product at 499600 and
    // the fifth order one at 499200 kHz.
    return {
        "Fundamental spacing: " + distance(rules.spacingKhz),
        "Third order (2·f1 − f2): within " + distance(rules.im3Khz),
        "Fifth order (3·f1 − 2·f2): within " + distance(rules.im5Khz),
        "Three carriers (f1 + f2 − f3): within " + distance(rules.im3x3Khz),
        rules.separateUnits
            ? std::string("Every unit's channels are transmitters of their own")
            : std::string("Channels of different units on one frequency share one transmitter"),
    };
}

std::vector<std::string> airLines(const ReportContent &content)
{
    const AirContext &air = content.air;
    // The excluded ranges, TV channels, other systems and scan each get a line even when there are
    // none, so that a reader can tell "none" from left out.
    std::vector<std::string> lines{"Excluded ranges: " + rangesText(air.excluded).toStdString()};
    std::string tv = "TV channels: ";
    if (air.tv.empty())
        tv += "none";
    for (std::size_t i = 0; i < air.tv.size(); ++i)
        tv += (i ? ", " : "") + std::to_string(air.tv[i].number) + " (" +
              rangeText(air.tv[i].range) + ")";
    lines.push_back(tv);
    std::string others = "Other systems: ";
    if (air.otherKhz.empty())
        others += "none";
    for (std::size_t i = 0; i < air.otherKhz.size(); ++i)
        others += (i ? ", " : "") + mhzText(air.otherKhz[i]) + " MHz";
    lines.push_back(others);
    lines.push_back("Scan: " +
                    (content.scanSummary.empty() ? std::string("none") : content.scanSummary));
    // This line is extra and appears only when ranges were taken from the scan.
    if (!air.scanned.empty())
        lines.push_back("Kept clear of the scan's signals: " +
                        rangesText(air.scanned).toStdString());
    return lines;
}

// The document must be new and empty. The tables returned are in the order of the content's units
// and belong to the document, so they are valid only as long as it is.
ReportParts writeReportSections(QTextDocument &document, const ReportContent &content,
                                const QSizeF &pictureSize, const std::string &pictureSummary)
{
    Writer writer(document);
    writer.title(content.title);
    writer.line(QStringLiteral("Frequency coordination report, ") + shown(content.date));

    writer.heading(QStringLiteral("Rules"));
    for (const std::string &line : rulesLines(content.rules))
        writer.line(QString::fromStdString(line));
    writer.heading(QStringLiteral("On the air"));
    // These lines go through shown because the scan's summary among them is text from the content;
    // the rules' lines are built from fixed words and numbers.
    for (const std::string &line : airLines(content))
        writer.line(shown(line));

    writer.heading(QStringLiteral("Spectrum"));
    writer.picture(pictureSize);
    // The summary is a paragraph of its own, which also puts the picture into words for the plain
    // text.
    writer.line(shown(pictureSummary));

    writer.heading(QStringLiteral("Units"));
    std::vector<QTextTable *> tables;
    if (content.units.empty())
        writer.line(QStringLiteral("No units."));
    // The checks are looked up for each unit by its uuid among all carriers, so carriers and units
    // have to come from the same content.
    for (const ReportUnit &unit : content.units)
        tables.push_back(writer.unitTable(unit, channelChecks(content, unit)));

    writer.heading(QStringLiteral("Conflicts"));
    writeConflicts(writer, content);

    writer.heading(QStringLiteral("Spares"));
    if (content.spares.empty())
        writer.line(QStringLiteral("No spares."));
    // Numbered from 1, in the order the content lists them.
    for (std::size_t i = 0; i < content.spares.size(); ++i)
        writer.line(QString::number(i + 1) + QStringLiteral(". ") +
                    QString::fromStdString(mhzText(content.spares[i])) + QStringLiteral(" MHz"));
    // The headings are complete only here, after the last section.
    return {std::move(tables), writer.headings()};
}

} // namespace ktl
