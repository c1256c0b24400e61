/*
 * Refuses an empty path, then renders the whole PDF in memory before the safe writer gets its
 * bytes, so a failed layout never touches the file.
 */
#include "report_file.h"

#include "preset_store_error.h"
#include "safe_file_writer.h"

namespace ktl {

int writeReportFile(const QString &path, const ReportContent &content, ReportPaper paper)
{
    if (path.isEmpty())
        throw PresetStoreError("No file to save the report to");
    const ReportDocument document(content, paper);
    const QByteArray pdf = document.pdf();
    SafeFileWriter::saveUserFile(path, std::string(pdf.constData(), std::size_t(pdf.size())));
    return document.pageCount();
}

} // namespace ktl
