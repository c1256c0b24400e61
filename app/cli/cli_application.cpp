#include "cli_application.h"

#include "cli_request.h"

#include <QGuiApplication>
#include <QStringList>

namespace ktl {

namespace {

// Whether the arguments ask for a command that draws. They are read again once the application
// object exists (which on Windows takes them from the wide command line); a command line that
// cannot be read here is refused there.
bool drawsPicture(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    try {
        const CommandLine commandLine = parseCommandLine(arguments);
        return commandLine.request && commandDraws(commandLine.request->command);
    } catch (const UsageError &) {
        return false;
    }
}

} // namespace

std::unique_ptr<QCoreApplication> cliApplication(int &argc, char **argv)
{
    if (!drawsPicture(argc, argv))
        return std::make_unique<QCoreApplication>(argc, argv);
#ifndef _WIN32
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    return std::make_unique<QGuiApplication>(argc, argv);
}

} // namespace ktl
