// Output that cannot be written is a failure: a full disk and a reader that has gone end the
// command with exit 1 and the system's reason, whatever the command printed.
#include "cli_process.h"

#include <gmock/gmock.h>

#include <fcntl.h>
#include <unistd.h>

using namespace ktl::test;
using ::testing::HasSubstr;

namespace {

// Standard output to a pipe whose reading end is closed before the program starts, so that its
// first write meets a reader that has gone.
void closedPipe(QProcess &process)
{
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ::close(ends[0]);
    const int writeEnd = ends[1];
    process.setChildProcessModifier([writeEnd] { ::dup2(writeEnd, STDOUT_FILENO); });
    QObject::connect(&process, &QProcess::started, [writeEnd] { ::close(writeEnd); });
}

void fullDisk(QProcess &process) { process.setStandardOutputFile("/dev/full"); }

class CliOutput : public CliProcessTest {};

} // namespace

TEST_F(CliOutput, AnOutputThatCannotBeWrittenEndsWithExit1AndTheReason)
{
    const std::vector<QStringList> commands = {
        {"--help"},
        {"--version"},
        {"units", "--simulate", "--json"},
        {"read", "2", "--simulate", "--json"},
        {"presets", "list", "--json"},
        {"frequencies", "find", "--count", "3", "--range", "490-500"},
    };
    const std::vector<std::pair<std::function<void(QProcess &)>, std::string>> targets = {
        {fullDisk, "No space left on device"},
        {closedPipe, "Broken pipe"},
    };
    for (const QStringList &arguments : commands)
        for (const auto &[target, reason] : targets) {
            SCOPED_TRACE(arguments.join(' ').toStdString() + " / " + reason);
            const CliFinished finished = run(arguments, "1", target);
            EXPECT_EQ(finished.code, 1) << finished.err.toStdString();
            EXPECT_THAT(finished.err.toStdString(),
                        HasSubstr("The output could not be written: " + reason + "."));
        }
}
