// The button bar's icons, drawn as vector paths at whatever size and pixel ratio they are asked
// for, in the button text's colour (greyed when disabled).
#pragma once

#include <QIcon>

namespace ktl {

QIcon starIcon();
QIcon downloadIcon();
QIcon uploadIcon();

} // namespace ktl
