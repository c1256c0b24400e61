// Where the user picks a file to read or to write: Qt's file dialog, starting in the user's
// documents folder. Tests put their own picker in its place, since a file dialog would wait for
// a person (and on Windows it is the system's own window).
#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace ktl {

struct FileRequest {
    enum class Purpose { Open, Save };
    Purpose purpose = Purpose::Open;
    QString title;
    // For a save: the file name offered, in the starting folder.
    QString suggestedName;
    // Qt's filter form: "Presets (*.json);;All files (*)".
    QString filter;
};

// The chosen file's path; empty when the user cancelled.
QString pickFile(QWidget *parent, const FileRequest &request);

// The folder the file dialog starts in: the user's documents folder, else the home folder.
QString startFolder();

using FilePicker = std::function<QString(QWidget *parent, const FileRequest &request)>;
// Puts picker in place of the file dialog (an empty one restores it); returns the one before.
FilePicker replaceFilePicker(FilePicker picker);

} // namespace ktl
