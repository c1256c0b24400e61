// The rig overview's "Report…": the coordination report of the connected units and the working
// copy, as the frequency model has them, written to a PDF file the user picks. Says where it was
// written, or why not.
#pragma once

#include <QString>

class QWidget;

namespace ktl {

class AppController;

// title: the rig's name on the report. page: what the file picker and the messages open over.
void saveRigReport(QWidget *page, AppController &controller, const QString &title);

} // namespace ktl
