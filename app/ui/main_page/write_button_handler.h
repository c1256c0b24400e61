// What "Write KTL" does: shows what the write changes and what would be wrong after it (sending
// nothing while a unit would refuse a value), asks before enabled channels are dropped on a unit
// with fewer channels, writes, and shows why when nothing was sent.
#pragma once

#include <QFuture>

#include <string>
#include <vector>

class QWidget;

namespace ktl {

class AppController;

// page: the page the button is on, over which the dialogs open. The review shows the check of
// the controller's frequency model, as the window does.
void handleWriteButton(QWidget *page, AppController &controller);

// Shows over page why nothing was sent when a write of the controller ends with lines; a batch
// that started reports itself when it finishes.
void reportUnsentWrite(QWidget *page, AppController &controller,
                       QFuture<std::vector<std::string>> write);

} // namespace ktl
