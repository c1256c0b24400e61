/*
 * Keeps a list of presets in memory and reads or changes the file behind it without blocking the
 * caller. A detached thread does the first read and builds the store from it; later changes and
 * rereads queue on one worker in call order. Each job returns its list through a future and leaves
 * m_presets alone, so the caller has to adopt the result.
 */
#include "preset_store.h"

#include "preset_document.h"
#include "preset_store_error.h"
#include "regular_file.h"
#include "save_target.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPromise>

#include <exception>
#include <thread>

namespace ktl {

namespace {

constexpr const char *kAppDataVariable = "APPDATA";
constexpr const char *kConfigHomeVariable = "XDG_CONFIG_HOME";

struct LoadedFile {
    std::vector<Preset> presets;
    std::string problem; // why the file is unusable; empty when it is usable or missing
};

// A missing file gives an empty list and no problem, so callers must test problem, not presets, to
// detect an unusable file.
LoadedFile readPresetsFile(const QString &path)
{
    const RegularFileText file = readRegularFile(path);
    if (file.state == RegularFileText::State::Missing)
        return {};
    if (file.state == RegularFileText::State::Unreadable)
        return {{}, file.reason.toStdString()};
    std::string problem;
    // The view borrows the bytes of file, which therefore has to outlive the decoding.
    std::optional<std::vector<Preset>> presets = decodePresetsDocument(
        std::string_view(file.bytes.constData(), static_cast<std::size_t>(file.bytes.size())),
        &problem);
    if (!presets)
        return {{}, problem};
    return {std::move(*presets), {}};
}

QString withoutTrailingSeparators(QString path)
{
    // The size test keeps a lone "/" from becoming an empty path; "/cfg//" becomes "/cfg".
    while (path.size() > 1 && (path.endsWith(QLatin1Char('/')) || path.endsWith(QDir::separator())))
        path.chop(1);
    return path;
}

} // namespace

// Members are initialised in declaration order, so m_writer can use m_path and m_unreadableReason.
// The reason is tested through the member because the parameter has been moved from by then.
PresetStore::PresetStore(const QString &folder, std::vector<Preset> presets,
                         std::string unreadableReason)
    : m_path(folder + QDir::separator() + QLatin1String(kFileName)), m_presets(std::move(presets)),
      m_unreadableReason(std::move(unreadableReason)),
      m_writer(folder, m_path, !m_unreadableReason.empty())
{
}

PresetStore::~PresetStore() = default;

QString PresetStore::presetsFolder()
{
    const QChar separator = QDir::separator();
    QString base;
    if (!qEnvironmentVariableIsEmpty(kAppDataVariable)) {
        base = qEnvironmentVariable(kAppDataVariable);
    } else {
        // A relative XDG_CONFIG_HOME is invalid by its own rules and would depend on the
        // working directory, so it counts as unset.
        base = qEnvironmentVariable(kConfigHomeVariable);
        if (base.isEmpty() || QDir::isRelativePath(base))
            base =
                withoutTrailingSeparators(QDir::homePath()) + separator + QLatin1String(".config");
        base = withoutTrailingSeparators(base);
    }
    return base + separator + QLatin1String("Morvel") + separator + QLatin1String("KTL");
}

QFuture<std::unique_ptr<PresetStore>> PresetStore::load()
{
    // Worked out on the caller's thread and copied into the lambda, so the worker does not read
    // the environment.
    const QString folder = presetsFolder();
    auto promise = std::make_shared<QPromise<std::unique_ptr<PresetStore>>>();
    QFuture<std::unique_ptr<PresetStore>> future = promise->future();
    promise->start();
    // A thread of its own, not one of the global pool: the global pool is waited for when the
    // program ends, and a read that hangs on a slow or stalled file system must not keep the
    // program from ending once its caller gave up.
    std::thread([folder, promise] {
        // An exception leaving a thread's function would end the program, so it travels through
        // the future instead.
        try {
            LoadedFile loaded =
                readPresetsFile(folder + QDir::separator() + QLatin1String(kFileName));
            // The constructor is private, out of reach of std::make_unique.
            promise->addResult(std::unique_ptr<PresetStore>(
                new PresetStore(folder, std::move(loaded.presets), std::move(loaded.problem))));
        } catch (...) {
            promise->setException(std::current_exception());
        }
        promise->finish();
    }).detach();
    return future;
}

// A link is recognised only while its target exists, since a missing file has no canonical path.
bool PresetStore::isPresetsFile(const QString &path) const { return namesSameFile(path, m_path); }

template <typename Work> QFuture<std::vector<Preset>> PresetStore::onSaveThread(Work work)
{
    // No lock guards this creation, so change(), save() and reread() must be called from one
    // thread.
    if (!m_saveThread) {
        m_saveThread = std::make_unique<QThreadPool>();
        // A second thread would let jobs overtake each other.
        m_saveThread->setMaxThreadCount(1);
    }
    auto promise = std::make_shared<QPromise<std::vector<Preset>>>();
    QFuture<std::vector<Preset>> future = promise->future();
    promise->start();
    m_saveThread->start([work = std::move(work), promise] {
        try {
            promise->addResult(work());
        } catch (...) {
            promise->setException(std::current_exception());
        }
        promise->finish();
    });
    return future;
}

QFuture<std::vector<Preset>> PresetStore::change(PresetFileWriter::Change change)
{
    // The raw pointer stays valid because the store cannot be copied or moved and its pool
    // finishes before m_writer is destroyed.
    return onSaveThread([writer = &m_writer, change = std::move(change)] {
        return writer->update(change).presets();
    });
}

// Edits made to presets() after this call are not part of this save, even while it is still
// queued.
QFuture<std::vector<Preset>> PresetStore::save()
{
    // The list is copied here, on the only thread that changes it.
    return change([presets = m_presets](PresetsDocument &document) { document.assign(presets); });
}

QFuture<std::vector<Preset>> PresetStore::reread()
{
    return onSaveThread([path = m_path] {
        LoadedFile loaded = readPresetsFile(path);
        // Unlike load(), an unusable file is an error here; a missing one still gives an empty
        // list.
        if (!loaded.problem.empty())
            throw PresetStoreError(QStringLiteral("Could not read %1: ")
                                       .arg(QDir::toNativeSeparators(path))
                                       .toStdString() +
                                   loaded.problem);
        // A member is not moved implicitly on return; without std::move the list would be copied.
        return std::move(loaded.presets);
    });
}

bool PresetStore::isReservedName(std::string_view name)
{
    // The size is passed because a string_view need not end in a null. " Factory_Defaults " is
    // reserved, "factory defaults" is not.
    const QString text = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    return text.trimmed().toLower() ==
           QLatin1String(kBuiltInPresetName.data(),
                         static_cast<qsizetype>(kBuiltInPresetName.size()));
}

} // namespace ktl
