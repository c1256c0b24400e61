// frequencies plot as scripts run it: its own process with no display and no platform chosen,
// a PNG of the size asked, and the exit codes of what it cannot take.
#include "cli_process.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>

#include <gmock/gmock.h>

using ::testing::HasSubstr;

namespace ktl::test {
namespace {

// The Okabe–Ito orange that the first unit is drawn in.
const QColor kFirstUnitColour(0xE6, 0x9F, 0x00);

// Adds the plot subcommand and a way to lay down input files to the shared process fixture. Lists,
// rigs and pictures go into the test's own temporary folder and disappear with it.
class CliPlot : public CliProcessTest {
protected:
    // Headless as a server or a CI machine is: no display, no platform named.
    CliFinished plot(const QStringList &arguments)
    {
        // The step has to be given here only because the callback is the parameter after it. The
        // callback runs once start() has set the environment and before the launch, so it removes
        // names from that environment; building a new one would lose the library folder and the
        // presets folder.
        return run(QStringList{"frequencies", "plot"} + arguments, "1", [](QProcess &process) {
            QProcessEnvironment env = process.processEnvironment();
            // A QT_QPA_PLATFORM inherited from the test run, such as offscreen, would choose the
            // platform for the program and hide a failure to start without one.
            for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
                env.remove(name);
            process.setProcessEnvironment(env);
        });
    }
    QString path(const char *name) const { return home.filePath(name); }
    // Returns the full path, ready to be an argument. The file is closed, and so flushed, when the
    // function returns, before a program can be started on it. A failed open is recorded but does
    // not stop the test, since a fatal assertion cannot be used in a function that returns a
    // value.
    QString writeFile(const char *name, const QByteArray &bytes) const
    {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path(name);
    }
};

// Looks for one pixel of exactly this colour; shades blended at an edge do not count. A null image
// has no pixels and gives false.
bool holdsColour(const QImage &image, const QColor &colour)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == colour)
                return true;
    return false;
}

TEST_F(CliPlot, DrawsTheSimulatedUnitsIntoAPictureOfTheSizeAsked)
{
    // Both sizes differ from the 1600 x 600 that the next test gets without asking, so a plot that
    // ignored the options would fail here.
    const CliFinished done =
        plot({"--simulate", "--out", path("air.png"), "--width", "900", "--height", "300"});
    ASSERT_EQ(done.code, 0) << done.err.toStdString();
    EXPECT_THAT(done.out.toStdString(), HasSubstr("into " + path("air.png").toStdString() +
                                                  " (900 x 300 pixels): 7 carriers"));
    const QImage image(path("air.png"), "PNG");
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(900, 300));
    // The size and the printed count would also fit a blank picture; only the colour shows that a
    // unit was drawn.
    EXPECT_TRUE(holdsColour(image, kFirstUnitColour));
}

TEST_F(CliPlot, DrawsAListOrARigFileWithoutUnitsAndTellsScriptsWhatItDrew)
{
    // Each line is a name and a frequency in MHz. The second carrier, at 476.500, lies just past
    // the end of channel 14 at 476 and below the excluded 478-479, so it stays free of conflict.
    const QString list = writeFile("plan.txt", "Vox;474.000\nGtr;476.500\n");
    CliFinished done =
        plot({"--file", list, "--range", "470-480", "--exclude", "478-479", "--tv-region", "us",
              "--exclude-tv", "14", "--out", path("list.png"), "--json"});
    ASSERT_EQ(done.code, 0) << done.err.toStdString();
    const QJsonObject answer = QJsonDocument::fromJson(done.out.toUtf8()).object();
    // No size was given, so these are the defaults.
    EXPECT_EQ(answer["width"].toInt(), 1600);
    EXPECT_EQ(answer["height"].toInt(), 600);
    // The answer is in kHz: the 470 MHz of --range becomes 470000.
    EXPECT_EQ(answer["low"].toInt(), 470000);
    EXPECT_EQ(answer["carriers"].toInt(), 2);
    EXPECT_EQ(answer["outside"].toInt(), 0);
    // 474.000 MHz lies in TV channel 14 (470–476 MHz).
    EXPECT_EQ(answer["summary"].toString().toStdString(),
              "2 carriers, 1 in conflict, 1 excluded range, 1 TV channel");
    EXPECT_EQ(QImage(path("list.png")).size(), QSize(1600, 600));

    // A rig saved from the units draws without them.
    ASSERT_EQ(run({"--simulate", "rig", "save", path("rig.json")}).code, 0);
    // Without --simulate the seven carriers can come only from the rig file.
    done = plot({"--rig", path("rig.json"), "--out", path("rig.png")});
    ASSERT_EQ(done.code, 0) << done.err.toStdString();
    EXPECT_THAT(done.out.toStdString(), HasSubstr(": 7 carriers, 6 in conflict."));
    EXPECT_FALSE(QImage(path("rig.png")).isNull());
    // A coordinated rig's spares are drawn with it.
    ASSERT_EQ(
        run({"--simulate", "rig", "coordinate", "--spares", "2", "--out", path("plan.json")}).code,
        0);
    done = plot({"--rig", path("plan.json"), "--out", path("plan.png")});
    ASSERT_EQ(done.code, 0) << done.err.toStdString();
    // Spares are counted apart from the carriers: still seven, plus the two asked for, and the six
    // conflicts of the saved rig are gone.
    EXPECT_THAT(done.out.toStdString(), HasSubstr(": 7 carriers, none in conflict, 2 spares."));
    // A band narrower than the rig says what it leaves out.
    done = plot({"--rig", path("rig.json"), "--range", "470-480", "--out", path("narrow.png")});
    // Leaving carriers out is no failure. The code stays 0, and a line of its own tells that six
    // of the seven lie outside 470-480.
    ASSERT_EQ(done.code, 0) << done.err.toStdString();
    EXPECT_THAT(done.out.toStdString(),
                HasSubstr("\n6 carriers lie outside it and are not drawn.\n"));
}

TEST_F(CliPlot, RefusesWhatItCannotDrawWithCode2AndWritesNothing)
{
    // The folder's name meets the .png rule, so this target has to be refused for another reason
    // than its ending.
    ASSERT_TRUE(QDir(home.path()).mkdir("folder.png"));
    const QString list = writeFile("plan.txt", "474.000\n");
    // Most cases share this target, and it is looked for after each one, so a file left by one
    // case would also fail those after it.
    const QString out = path("x.png");
    struct Case {
        QStringList arguments;
        const char *message;
    };
    // The widths 199 and 8001 lie one pixel outside the 200 to 8000 that the message states. Each
    // message is matched in part, enough to tell which rule refused the arguments.
    const Case cases[] = {
        {{"--file", list}, "needs --out FILE.png"},
        {{"--file", list, "--out", path("x.jpg")}, "a name ending in .png"},
        {{"--file", list, "--out", out, "--width", "wide"},
         "--width takes a whole number of pixels from 200 to 8000, not \"wide\""},
        {{"--file", list, "--out", out, "--width", "199"}, "--width takes"},
        {{"--file", list, "--out", out, "--width", "8001"}, "--width takes"},
        {{"--file", list, "--out", out, "--height", "4001"}, "--height takes"},
        {{"--file", list, "--out", out, "--height", "300", "--height", "400"},
         "--height can be given once"},
        {{"--file", list, "--rig", list, "--out", out}, "not both"},
        {{"--file", list, "--out", out, "--range", "480-470"}, "--range takes LOW-HIGH"},
        {{"--file", list, "--out", out, "--count", "3"}, "--count only goes with frequencies find"},
        {{"--file", list, "--out", path("folder.png")}, "folder.png"},
        {{"--file", path("missing.txt"), "--out", out}, "missing.txt"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const CliFinished done = plot(c.arguments);
        EXPECT_EQ(done.code, 2);
        EXPECT_THAT(done.err.toStdString(), HasSubstr(c.message));
        // The reason goes to standard error alone, so a script reading standard output gets
        // nothing it could take for a result.
        EXPECT_TRUE(done.out.isEmpty());
        EXPECT_FALSE(QFile::exists(out));
    }
    // The picture's options belong to the plot alone.
    EXPECT_EQ(run({"frequencies", "check", "--file", list, "--width", "900"}).code, 2);
}

} // namespace
} // namespace ktl::test
