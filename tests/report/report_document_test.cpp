// The coordination report as a reader gets it: every unit and frequency in its text, every
// conflict in words, the spares, pages of the paper asked for, and names shown as written.
#include "preset_store_error.h"
#include "report_document.h"
#include "report_file.h"
#include "unit_roster.h"
#include "working_settings.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::HasSubstr;
using ::testing::Not;

namespace ktl {
namespace {

ReportUnit unit(std::string uuid, std::string name, std::uint32_t serial,
                std::vector<std::pair<std::uint32_t, bool>> channels)
{
    ReportUnit u{std::move(uuid), std::move(name), serial, FrequencyRange{470'000, 608'000}, {}};
    for (std::size_t i = 0; i < channels.size(); ++i)
        u.channels.push_back({i + 1, channels[i].first, channels[i].second});
    return u;
}

ReportContent content(std::vector<ReportUnit> units)
{
    ReportContent c;
    c.title = "Main stage";
    c.date = "2027-01-04 21:50";
    c.units = std::move(units);
    checkReportContent(c);
    return c;
}

// Two units: Stage Left's first two channels are 100 kHz apart, its third is off.
ReportContent conflicted()
{
    return content({unit("KTL-0001-A", "Stage Left", 21045,
                         {{486'000, true}, {486'100, true}, {500'000, false}}),
                    unit("KTL-0002-B", "Stage Right", 21046, {{520'000, true}})});
}

TEST(ReportText, NamesEveryUnitFrequencyAndConflict)
{
    ReportContent c = conflicted();
    c.spares = {530'125, 540'250};
    const std::string text = ReportDocument(c, ReportPaper::A4).plainText().toStdString();
    for (const char *expected :
         {"Main stage", "2027-01-04 21:50", "Stage Left", "serial 21045", "Stage Right",
          "serial 21046", "470.000–608.000 MHz", "486.000 MHz", "486.100 MHz", "500.000 MHz",
          "520.000 MHz", "1. 530.125 MHz", "2. 540.250 MHz", "Fundamental spacing: 350 kHz"})
        EXPECT_THAT(text, HasSubstr(expected));
    // The channel row: number, frequency, enabled and the check, a tab between them.
    EXPECT_THAT(text, HasSubstr("3\t500.000 MHz\toff\t\n"));
    EXPECT_THAT(text, HasSubstr("1\t520.000 MHz\ton\tclean\n"));
    EXPECT_THAT(text, HasSubstr("2\t486.100 MHz\ton\t\u26a0 in conflict\n"));
    // Each side of the conflict in words, under the channel it hits.
    EXPECT_THAT(text, HasSubstr("Stage Left ch 1 (486.000 MHz)\n486.100 MHz, 0.100 MHz from "
                                "this channel (Stage Left ch 2)\n"));
    EXPECT_THAT(text, HasSubstr("Stage Left ch 2 (486.100 MHz)\n486.000 MHz"));
    EXPECT_THAT(text, Not(HasSubstr("No conflicts")));
    EXPECT_THAT(text, Not(HasSubstr("No spares")));
}

TEST(ReportText, SaysWhenThereIsNoConflictAndNoSpare)
{
    const ReportContent c =
        content({unit("KTL-0001-A", "Stage Left", 21045, {{486'000, true}, {490'000, true}})});
    const std::string text = ReportDocument(c, ReportPaper::A4).plainText().toStdString();
    EXPECT_THAT(text, HasSubstr("No conflicts among 2 enabled channels."));
    EXPECT_THAT(text, HasSubstr("No spares."));
    EXPECT_THAT(text, HasSubstr("Excluded ranges: none"));
}

TEST(ReportText, ShowsWhatIsOnTheAir)
{
    ReportContent c;
    c.units = {unit("KTL-0001-A", "Stage Left", 21045, {{484'000, true}})};
    c.air.excluded = {{482'000, 488'000}};
    c.air.otherKhz = {478'200};
    c.air.tv = tvChannels(TvRegion::Eu, {30, 31});
    c.scanSummary = "812 readings, 14 above −80.0 dBm";
    checkReportContent(c);
    const std::string text = ReportDocument(c, ReportPaper::A4).plainText().toStdString();
    EXPECT_THAT(text, HasSubstr("Excluded ranges: 482.000–488.000 MHz"));
    EXPECT_THAT(text, HasSubstr("Other systems: 478.200 MHz"));
    EXPECT_THAT(text, HasSubstr("TV channels: 30 (542.000–550.000 MHz), 31 (550.000–558.000 MHz)"));
    EXPECT_THAT(text, HasSubstr("Scan: 812 readings, 14 above −80.0 dBm"));
    EXPECT_THAT(text, HasSubstr("inside the excluded range 482.000–488.000 MHz"));
}

TEST(ReportText, NamesAreShownAsWrittenNeverAsMarkup)
{
    ReportContent c =
        content({unit("<i>u</i>", "<b>x</b>&amp;", 1, {{486'000, true}, {486'100, true}})});
    c.title = "<h1>Rig</h1>";
    const std::string text = ReportDocument(c, ReportPaper::A4).plainText().toStdString();
    EXPECT_THAT(text, HasSubstr("<b>x</b>&amp;"));
    EXPECT_THAT(text, HasSubstr("<i>u</i>"));
    EXPECT_THAT(text, HasSubstr("<h1>Rig</h1>"));
    EXPECT_THAT(text, HasSubstr("(<b>x</b>&amp; ch 2)"));
    // A line break in a name stays on its line.
    c.units[0].name = "Left\nRight";
    const std::string escaped = ReportDocument(c, ReportPaper::A4).plainText().toStdString();
    EXPECT_THAT(escaped, HasSubstr("Left\\x0aRight"));
}

// The page of the PDF: its MediaBox in points.
QSizeF mediaBox(const QByteArray &pdf)
{
    const QRegularExpression box(
        QStringLiteral(R"(/MediaBox\s*\[\s*0\s+0\s+([0-9.]+)\s+([0-9.]+)\s*\])"));
    const QRegularExpressionMatch match = box.match(QString::fromLatin1(pdf));
    if (!match.hasMatch())
        return {};
    return {match.captured(1).toDouble(), match.captured(2).toDouble()};
}

TEST(ReportPdf, PagesAreOfThePaperAsked)
{
    const struct {
        ReportPaper paper;
        double width, height;
    } cases[] = {{ReportPaper::A4, 595.28, 841.89}, {ReportPaper::Letter, 612, 792}};
    for (const auto &c : cases) {
        const QByteArray pdf = ReportDocument(conflicted(), c.paper).pdf();
        ASSERT_TRUE(pdf.startsWith("%PDF-"));
        const QSizeF size = mediaBox(pdf);
        EXPECT_NEAR(size.width(), c.width, 1);
        EXPECT_NEAR(size.height(), c.height, 1);
    }
    EXPECT_EQ(reportPaperNamed("A4"), ReportPaper::A4);
    EXPECT_EQ(reportPaperNamed("letter"), ReportPaper::Letter);
    EXPECT_EQ(reportPaperNamed("a5"), std::nullopt);
}

// A rig of many units fills several pages; no unit's table starts at a page's foot with none
// of its rows below it, and every page has the same number of PDF pages.
TEST(ReportPdf, ManyUnitsBreakIntoPagesBetweenTables)
{
    std::vector<ReportUnit> units;
    for (std::uint32_t i = 0; i < 40; ++i) {
        std::vector<std::pair<std::uint32_t, bool>> channels;
        for (std::uint32_t ch = 0; ch < 1 + i % 8; ++ch)
            channels.emplace_back(470'000 + i * 3'000 + ch * 400, true);
        units.push_back(
            unit("KTL-" + std::to_string(i), "Unit " + std::to_string(i), 30'000 + i, channels));
    }
    for (const ReportPaper paper : {ReportPaper::A4, ReportPaper::Letter}) {
        const ReportDocument document(content(units), paper);
        EXPECT_GT(document.pageCount(), 3);
        for (const ReportDocument::TablePlace &place : document.unitTablePlaces())
            EXPECT_EQ(place.headPage, place.firstRowPage);
        const QByteArray pdf = document.pdf();
        EXPECT_EQ(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") +
                      pdf.count("/Type /Page "),
                  document.pageCount());
    }
}

TEST(ReportPdf, WrittenThroughTheSafeSave)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("report.pdf");
    writeReportFile(path, conflicted(), ReportPaper::Letter);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().startsWith("%PDF-"));
    EXPECT_FALSE(QFile::exists(path + ".tmp"));
    // A folder is no place for it.
    EXPECT_THROW(writeReportFile(dir.path(), conflicted(), ReportPaper::A4), PresetStoreError);
}

// The first page as an image: white paper with the report drawn on it. With KTL_REPORT_PAGE_PNG
// set it is also written there (scripts/report-page does so for the README).
TEST(ReportImage, FirstPageIsDrawn)
{
    ReportContent c;
    c.title = "Main stage";
    c.date = "2027-01-04 21:50";
    c.units = {unit("KTL-0001-A", "Stage Left", 21045, {{486'000, true}, {486'100, true}}),
               unit("KTL-0002-B", "Stage Right", 21046, {{520'000, true}, {530'000, false}}),
               unit("KTL-0003-C", "Drums", 21329, {{552'300, true}, {571'875, true}}),
               unit("KTL-0004-D", "Bass", 21471, {{590'125, true}})};
    c.spares = {503'125, 581'250};
    c.air.excluded = {{482'000, 483'000}};
    c.air.tv = tvChannels(TvRegion::Eu, {28});
    c.air.otherKhz = {478'200};
    checkReportContent(c);
    const ReportDocument document(c, ReportPaper::A4);
    const QImage page = document.pageImage(0, 100);
    // 210 × 297 mm
    EXPECT_NEAR(page.width(), 827, 1);
    EXPECT_NEAR(page.height(), 1169, 1);
    int dark = 0;
    for (int y = 0; y < page.height(); y += 2)
        for (int x = 0; x < page.width(); x += 2)
            dark += qGray(page.pixel(x, y)) < 128 ? 1 : 0;
    EXPECT_GT(dark, 500);
    // The margins stay white.
    EXPECT_EQ(page.pixel(10, 10), qRgb(255, 255, 255));
    const QString out = qEnvironmentVariable("KTL_REPORT_PAGE_PNG");
    if (!out.isEmpty()) {
        EXPECT_TRUE(document.pageImage(0, 110).save(out));
    }
}

} // namespace
} // namespace ktl

namespace ktl {
namespace {

UnitInfo rosterUnit(const std::string &uuid, const std::string &name, std::uint32_t kHz)
{
    UnitSettings settings;
    settings.name = name;
    settings.serial = 7;
    settings.frequencyMin = 470'000;
    settings.frequencyMax = 608'000;
    settings.channels.resize(2);
    settings.channels[0].frequency = kHz;
    settings.channels[0].channelEnable = true;
    settings.channels[1].frequency = kHz + 1'000;
    settings.channels[1].channelEnable = false;
    return UnitInfo{uuid, "port-" + uuid, "1.0", settings, ""};
}

// The window's report: the edited unit as the working copy holds it, the others as read, and
// a unit not read yet left out.
TEST(ReportUnits, EditedUnitShowsTheWorkingCopy)
{
    UnitRoster roster{UnitSettings{}};
    UnitInfo unread{"U3", "port-U3", std::nullopt, std::nullopt, ""};
    roster.applyList(roster.nextListNumber(), {rosterUnit("U2", "Bravo", 520'000),
                                               rosterUnit("U1", "Alpha", 500'000), unread});
    ASSERT_TRUE(roster.select("U1"));
    WorkingSettings working = WorkingSettings::fromUnitSettings(*roster.unit("U1")->settings);
    working.channels[0].frequency = 501'125;
    working.channels[1].channelEnable = true;
    const std::vector<ReportUnit> units = reportUnits(roster, working);
    ASSERT_EQ(units.size(), 2u);
    EXPECT_EQ(units[0].name, "Alpha");
    EXPECT_EQ(units[0].channels[0].kHz, 501'125u);
    EXPECT_EQ(units[0].channels[1].enabled, true);
    EXPECT_EQ(units[1].name, "Bravo");
    EXPECT_EQ(units[1].channels[0].kHz, 520'000u);
    EXPECT_EQ(units[1].channels[1].enabled, false);
}

} // namespace
} // namespace ktl
