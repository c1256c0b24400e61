// What "Read KTL" does: asks before changes made since the last load that have not been written
// are discarded, then loads the selected unit's settings.
#pragma once

class QWidget;

namespace ktl {

class AppController;

// page: the page the button is on; it opens the confirmation.
void handleReadButton(QWidget *page, AppController &controller);

} // namespace ktl
