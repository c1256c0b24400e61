// rig report as scripts run it: a PDF of the paper asked for, from the connected units or a rig
// file, and the exit codes of what it cannot do.
#include "cli_process.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::HasSubstr;

namespace ktl::test {
namespace {

// Fixture for the report tests. Files are named by bare names that path() places in home, the
// directory inherited from the base fixture, so that the command and the test's own reads and
// writes meet at the same file.
class CliReport : public CliProcessTest {
protected:
    QString path(const QString &name) const { return home.filePath(name); }
    // Gives empty bytes when the file cannot be opened, so a missing report shows up as a failed
    // content check in the caller and not as an error here.
    QByteArray read(const QString &name) const
    {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Truncates, so a shorter text leaves no tail of the old one. A failed ASSERT returns from
    // this helper alone: the calling test is marked failed but runs on.
    void write(const QString &name, const QByteArray &bytes) const
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
};

// The width of the PDF's first page in points.
double pageWidth(const QByteArray &pdf)
{
    // Latin-1 turns each byte into one character, so the binary parts of the PDF cannot upset the
    // search. The box reads [0 0 width height] and the group captures the third number.
    const QRegularExpressionMatch match =
        QRegularExpression(R"(/MediaBox\s*\[\s*0\s+0\s+([0-9.]+))").match(QString::fromLatin1(pdf));
    // With no box found the width is 0, far enough from both paper widths to fail the comparison.
    return match.hasMatch() ? match.captured(1).toDouble() : 0;
}

TEST_F(CliReport, WritesTheConnectedUnitsOnThePaperAsked)
{
    const CliFinished a4 = run({"rig", "report", "--simulate", "--out", path("show.pdf")});
    ASSERT_EQ(a4.code, 0) << a4.err.toStdString();
    EXPECT_EQ(a4.out.toStdString().rfind("Wrote the report of 2 units (", 0), 0u)
        << a4.out.toStdString();
    EXPECT_THAT(a4.out.toStdString(), HasSubstr(") to " + path("show.pdf").toStdString() + "."));
    EXPECT_TRUE(read("show.pdf").startsWith("%PDF-"));
    // A4 is 210 mm wide: 210 / 25.4 * 72 = 595.28 points. The tolerance of 1 allows for rounding
    // but still tells A4 from letter.
    EXPECT_NEAR(pageWidth(read("show.pdf")), 595.28, 1);

    // Writes over the A4 report on purpose: a width of 612 (8.5 inches * 72) shows that the old
    // file was replaced.
    const CliFinished letter = run({"rig", "report", "--simulate", "--page", "letter", "--out",
                                    path("show.pdf"), "--json", "--exclude", "482-488"});
    ASSERT_EQ(letter.code, 0) << letter.err.toStdString();
    EXPECT_NEAR(pageWidth(read("show.pdf")), 612, 1);
    EXPECT_THAT(letter.out.toStdString(), HasSubstr("\"units\": 2"));
    EXPECT_FALSE(QFile::exists(path("show.pdf.tmp")));
}

TEST_F(CliReport, ARigFileIsReportedWithItsSparesAndItsName)
{
    const CliFinished saved = run({"rig", "save", path("main stage.json"), "--simulate"});
    ASSERT_EQ(saved.code, 0) << saved.err.toStdString();
    const CliFinished report =
        run({"rig", "report", "--rig", path("main stage.json"), "--out", path("r.pdf")});
    ASSERT_EQ(report.code, 0) << report.err.toStdString();
    // The rig file's spares are the report's.
    QByteArray rig = read("main stage.json");
    // Puts the spares in just before the "savedAt" key. If the file lacked that exact text,
    // nothing would be replaced and the check for 560125 below would fail.
    rig.replace("\"savedAt\"", "\"spares\": [{\"frequency\": 560125}],\n  \"savedAt\"");
    write("main stage.json", rig);
    const CliFinished spares =
        run({"rig", "report", "--rig", path("main stage.json"), "--out", path("r.pdf"), "--json"});
    ASSERT_EQ(spares.code, 0) << spares.err.toStdString();
    EXPECT_THAT(spares.out.toStdString(), HasSubstr("\"spares\": [\n    560125\n  ]"));
    // The title is the file's name: the PDF's own title says it.
    EXPECT_TRUE(read("r.pdf").contains("m\0a\0i\0n\0 \0s\0t\0a\0g\0e") ||
                read("r.pdf").contains("main stage"));
}

TEST_F(CliReport, RefusesWhatItCannotDo)
{
    // Format and version are valid, so the refusal can only come from the empty unit list.
    write("empty.json", R"({"format": "morvel-ktl-rig", "version": 1, "units": []})");
    ASSERT_TRUE(QDir(home.path()).mkdir("folder"));
    // Arguments the command cannot use, a folder as --out among them, end with 2; a rig file with
    // unusable content ends with 1.
    const struct {
        QStringList arguments;
        int code;
        const char *says;
    } cases[] = {
        {{"rig", "report", "--simulate", "--out", "x.pdf", "--page", "a5"},
         2,
         "--page takes a4 or letter, not \"a5\"."},
        {{"rig", "report", "--simulate"}, 2, "rig report needs --out FILE"},
        {{"rig", "report", "--simulate", "--out", path("folder")}, 2, "it is a folder"},
        {{"rig", "report", "--rig", path("empty.json"), "--out", path("e.pdf")},
         1,
         "lists no unit"},
        {{"rig", "save", "x.json", "--title", "T"}, 2, "--title only goes with rig report"},
    };
    for (const auto &c : cases) {
        const CliFinished finished = run(c.arguments);
        EXPECT_EQ(finished.code, c.code) << c.arguments.join(' ').toStdString();
        EXPECT_THAT(finished.err.toStdString(), HasSubstr(c.says));
    }
    EXPECT_FALSE(QFile::exists(path("e.pdf")));
}

} // namespace
} // namespace ktl::test
