// The command line's application object. Commands that draw get a QGuiApplication, as fonts and
// images need one, yet no window: on Linux the offscreen platform unless the caller chose one
// (no display is needed), on Windows the default one, which shows nothing unasked. The others
// keep the lighter QCoreApplication.
#pragma once

#include <QCoreApplication>

#include <memory>

namespace ktl {

std::unique_ptr<QCoreApplication> cliApplication(int &argc, char **argv);

} // namespace ktl
