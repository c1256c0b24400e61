/*
 * Gets a path through one shared, replaceable function object: a picker stored there answers the
 * request, and Qt's file dialog takes over while it is empty.
 */
#include "file_picker.h"

#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>

#include <utility>

namespace ktl {

namespace {

FilePicker &replacement()
{
    // Starts empty, so the dialog is used until replaceFilePicker stores a picker.
    static FilePicker picker;
    return picker;
}

QString dialogPick(QWidget *parent, const FileRequest &request)
{
    const QString folder = startFolder();
    if (request.purpose == FileRequest::Purpose::Save)
        return QFileDialog::getSaveFileName(
            parent, request.title,
            request.suggestedName.isEmpty() ? folder : QDir(folder).filePath(request.suggestedName),
            request.filter);
    return QFileDialog::getOpenFileName(parent, request.title, folder, request.filter);
}

} // namespace

QString startFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The reported folder may not exist yet, so its presence is checked as well.
    if (!documents.isEmpty() && QDir(documents).exists())
        return documents;
    return QDir::homePath();
}

QString pickFile(QWidget *parent, const FileRequest &request)
{
    if (const FilePicker &picker = replacement())
        return picker(parent, request);
    return dialogPick(parent, request);
}

FilePicker replaceFilePicker(FilePicker picker)
{
    // Swaps in one step, so the caller can keep the old picker and put it back later.
    return std::exchange(replacement(), std::move(picker));
}

} // namespace ktl
