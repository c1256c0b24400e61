// What "Write KTL" does: asks before enabled channels are dropped on a unit with fewer
// channels, writes, and shows why when nothing was sent.
#pragma once

class QWidget;

namespace ktl {

class AppController;

// page: the page the button is on, over which the dialogs open.
void handleWriteButton(QWidget *page, AppController &controller);

} // namespace ktl
