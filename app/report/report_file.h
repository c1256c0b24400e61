// Writes a coordination report to a PDF file the user named, through the same safe save as every
// file the tool writes for the user.
#pragma once

#include "report_document.h"

#include <QString>

namespace ktl {

// Throws SaveTargetError when path is no place for the report (see checkedUserFileTarget), and
// PresetStoreError naming the step that failed; the file at path is then unchanged. Gives the
// number of pages written.
int writeReportFile(const QString &path, const ReportContent &content, ReportPaper paper);

} // namespace ktl
