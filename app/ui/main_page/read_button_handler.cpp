#include "read_button_handler.h"

#include "app_controller.h"
#include "confirm_dialog.h"
#include "flow_texts.h"

#include <QString>

namespace ktl {

void handleReadButton(QWidget *page, AppController &controller)
{
    // A working copy loaded from another unit and only compared with this one loses nothing.
    if (controller.hasEditsSinceLoad() &&
        !showConfirmDialog(page, QString::fromUtf8(kReadConfirmTitle),
                           QString::fromUtf8(kReadConfirmMessage), ConfirmFocus::Cancel))
        return;
    controller.readFromUnit();
}

} // namespace ktl
