// morvel-ktl-cli: the tool without its window, for scripts and terminals.
#include "bridge.h"
#include "cli_application.h"
#include "cli_interrupt.h"
#include "cli_request.h"
#include "cli_session.h"
#include "descriptor_output.h"

#include <QLocale>

#include <iostream>
#include <memory>

#ifdef _WIN32
#include <windows.h>
#endif

int main(int argc, char *argv[])
{
#ifdef _WIN32
    // The output is UTF-8 (names, "→"); the console shows it as such.
    SetConsoleOutputCP(CP_UTF8);
#endif
    // Before anything is written: a closed pipe is then a failed write, not a silent death.
    ktl::installInterruptHandler();
    // Descriptor 1 is standard output on every system.
    ktl::DescriptorOutput standardOutput(1);
    std::ostream out(&standardOutput);
    const std::unique_ptr<QCoreApplication> app = ktl::cliApplication(argc, argv);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ktl::CommandLine commandLine;
    try {
        commandLine = ktl::parseCommandLine(app->arguments().mid(1));
    } catch (const ktl::UsageError &e) {
        std::cerr << e.what() << "\n";
        return ktl::kExitUsage;
    }
    if (!commandLine.request) {
        out << commandLine.text;
        return ktl::flushOutput(out, std::cerr) ? ktl::kExitDone : ktl::kExitFailed;
    }
    ktl::CliSession session(ktl::Bridge::instance(), *commandLine.request, out, std::cerr);
    return session.run();
}
