#include "preset_file_writer.h"

#include "preset_document.h"
#include "regular_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace ktl {

namespace {

constexpr int kMaxBackupNumber = 1000;

} // namespace

PresetFileWriter::PresetFileWriter(QString folder, QString path, bool keepOriginal,
                                   FlushObserver flushed)
    : m_file(std::move(folder), std::move(path), std::move(flushed)), m_keepOriginal(keepOriginal)
{
}

bool PresetFileWriter::keepsOriginal() const
{
    std::lock_guard lock(m_stateMutex);
    return m_keepOriginal;
}

std::optional<QString> PresetFileWriter::backupPath() const
{
    std::lock_guard lock(m_stateMutex);
    return m_backupPath;
}

PresetsDocument PresetFileWriter::update(const Change &change)
{
    return commit(change, /*read=*/true);
}

void PresetFileWriter::write(const std::vector<Preset> &presets)
{
    // Read only to find out whether an original that must be kept is still unusable.
    commit(
        [&presets](PresetsDocument &document) {
            document = PresetsDocument();
            for (const Preset &preset : presets)
                document.append(preset);
        },
        /*read=*/keepsOriginal());
}

PresetsDocument PresetFileWriter::commit(const Change &change, bool read)
{
    PresetsDocument document;
    bool unusable = false;
    bool copyable = false;
    const auto produce = [&](const Target &target) {
        if (read) {
            const RegularFileText file = readRegularFile(target.path);
            if (file.state == RegularFileText::State::Read) {
                std::optional<PresetsDocument> parsed = PresetsDocument::parse(std::string_view(
                    file.bytes.constData(), static_cast<std::size_t>(file.bytes.size())));
                if (parsed)
                    document = std::move(*parsed);
                else
                    unusable = copyable = true;
            } else if (file.state == RegularFileText::State::Unreadable) {
                // A folder that appeared in the file's place since loading is no file to keep
                // aside: the save fails on it. One found at load is moved aside like any other.
                if (QFileInfo(target.path).isDir() && !keepsOriginal())
                    throw SafeFileWriter::failure("Could not replace", target.path,
                                                  QStringLiteral("it is a folder"));
                unusable = true;
            }
        }
        change(document);
        return document.encode(lastUpdatedNow());
    };
    const auto keepUnusable = [&](const Target &target) {
        if (!unusable)
            return;
        const QString backup = keepOriginal(target, copyable);
        std::lock_guard stateLock(m_stateMutex);
        if (!backup.isEmpty())
            m_backupPath = backup;
    };
    m_file.save(produce, keepUnusable);
    {
        std::lock_guard stateLock(m_stateMutex);
        m_keepOriginal = false;
    }
    return document;
}

QString PresetFileWriter::keepOriginal(const Target &target, bool copy) const
{
    if (!SafeFileWriter::existsWithoutFollowing(target.path))
        return {}; // gone since it was read: nothing left to keep
    const QString backup = freeBackupPath(target.folder);
    if (backup.isEmpty())
        throw SafeFileWriter::failure("Could not keep a backup of", target.path,
                                      QStringLiteral("no free file name"));
    // Only a regular file is copied: copying anything else could wait for ever.
    if (copy && QFile::copy(target.path, backup)) {
        QFile::setPermissions(backup, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // The original is replaced next: the copy must be on the disk before that.
        m_file.flush(backup);
        m_file.flush(target.folder);
        return backup;
    }
    // A file that cannot be read cannot be copied, but moving it aside keeps it just as well.
    // No flush needed: the original is not replaced, only renamed, and the rename of the new
    // file that follows is flushed with the folder.
    SafeFileWriter::rename(target.path, backup, "Could not keep a backup of");
    return backup;
}

QString PresetFileWriter::freeBackupPath(const QString &folder) const
{
    for (int number = 1; number <= kMaxBackupNumber; ++number) {
        QString name = QLatin1String(kBackupBaseName);
        if (number > 1)
            name += QLatin1Char('-') + QString::number(number);
        const QString candidate = folder + QDir::separator() + name + QLatin1String(kBackupSuffix);
        if (!SafeFileWriter::existsWithoutFollowing(candidate))
            return candidate;
    }
    return {};
}

} // namespace ktl
