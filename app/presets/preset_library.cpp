#include "preset_library.h"

#include "preset_store.h"

#include <QFileInfo>
#include <QFutureWatcher>

#include <exception>
#include <iterator>
#include <utility>

namespace ktl {

namespace {

// The presets a finished future gives, or why it failed.
std::pair<std::optional<std::vector<Preset>>, QString>
outcomeOf(QFuture<std::vector<Preset>> future)
{
    try {
        future.waitForFinished();
        if (future.resultCount() == 0)
            return {std::nullopt, QStringLiteral("unknown error")};
        return {future.result(), {}};
    } catch (const std::exception &error) {
        return {std::nullopt, QString::fromUtf8(error.what())};
    } catch (...) {
        return {std::nullopt, QStringLiteral("unknown error")};
    }
}

} // namespace

PresetLibrary::PresetLibrary(std::unique_ptr<PresetStore> store, QObject *parent)
    : QObject(parent), m_store(std::move(store))
{
    // The file is replaced by a rename at each save, which ends the watch of the file itself on
    // some systems: the folder is watched as well, and the file watched again when it is back.
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &PresetLibrary::refresh);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &PresetLibrary::refresh);
    watchFile();
}

void PresetLibrary::watchFile()
{
    const QString folder = QFileInfo(m_store->path()).absolutePath();
    if (!m_watcher.directories().contains(folder) && QFileInfo(folder).isDir())
        m_watcher.addPath(folder);
    if (!m_watcher.files().contains(m_store->path()) && QFileInfo::exists(m_store->path()))
        m_watcher.addPath(m_store->path());
}

// The store goes first and finishes its saves; the watchers of those saves go after it, with
// the QObject children, without reporting.
PresetLibrary::~PresetLibrary() = default;

const std::vector<Preset> &PresetLibrary::presets() const { return m_store->presets(); }

const QString &PresetLibrary::path() const { return m_store->path(); }

bool PresetLibrary::isPresetsFile(const QString &path) const
{
    return m_store->isPresetsFile(path);
}

bool PresetLibrary::hasUnreadableFile() const { return m_store->hasUnreadableFile(); }

std::optional<QString> PresetLibrary::backupPath() const { return m_store->backupPath(); }

std::optional<std::size_t> PresetLibrary::store(const std::string &name, PresetValues values,
                                                std::optional<std::size_t> replacing)
{
    std::vector<Preset> &presets = m_store->presets();
    if (name.empty() || PresetStore::isReservedName(name) ||
        (replacing && *replacing >= presets.size()))
        return std::nullopt;
    Preset preset{name, std::move(values)};
    std::size_t index = presets.size();
    std::function<void(PresetsDocument &)> change;
    if (replacing) {
        index = *replacing;
        change = [old = presets[index], preset](PresetsDocument &document) {
            if (const std::optional<std::size_t> found = document.find(old))
                document.replace(*found, preset);
            else
                document.append(preset);
        };
        presets[index] = std::move(preset);
    } else {
        change = [preset](PresetsDocument &document) { document.append(preset); };
        presets.push_back(std::move(preset));
    }
    emit presetsChanged();
    save(QString::fromStdString(name), std::move(change));
    return index;
}

bool PresetLibrary::remove(std::size_t index)
{
    std::vector<Preset> &presets = m_store->presets();
    if (index >= presets.size())
        return false;
    auto change = [old = presets[index]](PresetsDocument &document) {
        if (const std::optional<std::size_t> found = document.find(old))
            document.remove(*found);
    };
    presets.erase(std::next(presets.begin(), static_cast<std::ptrdiff_t>(index)));
    emit presetsChanged();
    save({}, std::move(change));
    return true;
}

PresetImportReport PresetLibrary::addImported(const PresetFileContent &content)
{
    PresetImportReport report = importPresets(m_store->presets(), content, /*replace*/ false);
    if (!report.added.empty()) {
        emit presetsChanged();
        save({}, [content](PresetsDocument &document) {
            importPresets(document, content, /*replace*/ false);
        });
    }
    return report;
}

void PresetLibrary::save(const QString &storedName, Change change)
{
    const int sequence = ++m_started;
    // This save takes over the changes that failed before it; if it fails too, they come back.
    auto changes = std::make_shared<std::vector<Change>>(std::exchange(m_unsaved, {}));
    changes->push_back(std::move(change));
    auto *watcher = new QFutureWatcher<std::vector<Preset>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this,
            [this, watcher, sequence, storedName, changes] {
                const auto [saved, error] = outcomeOf(watcher->future());
                watcher->deleteLater();
                finish(sequence, storedName, error, saved, changes);
            });
    watcher->setFuture(m_store->change([changes](PresetsDocument &document) {
        for (const Change &each : *changes)
            each(document);
    }));
    emit saveStateChanged();
}

void PresetLibrary::finish(int sequence, const QString &storedName, const QString &error,
                           const std::optional<std::vector<Preset>> &saved,
                           const std::shared_ptr<std::vector<Change>> &changes)
{
    // Saves end in the order they were started, each applied to the file as the one before left
    // it: the file holds every change that succeeded.
    m_finished = sequence;
    if (!error.isEmpty()) {
        m_failure = error;
        m_unsaved.insert(m_unsaved.begin(), changes->begin(), changes->end());
    } else if (sequence == m_started) {
        m_failure.clear();
    }
    // The list shows the file once no change of the list is still on its way to it.
    if (saved && sequence == m_started)
        adopt(*saved);
    watchFile();
    emit saveStateChanged();
    if (!error.isEmpty() && m_openViews == 0)
        emit saveFailedUnseen(error);
    emit saveFinished(storedName, error);
}

void PresetLibrary::refresh()
{
    watchFile();
    if (isSaving())
        return;
    if (m_refreshing) {
        m_refreshAgain = true;
        return;
    }
    m_refreshing = true;
    auto *watcher = new QFutureWatcher<std::vector<Preset>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        auto [presets, error] = outcomeOf(watcher->future());
        watcher->deleteLater();
        m_refreshing = false;
        // A file that cannot be used now is kept by the next save; until then the list stays.
        // A change started meanwhile shows the file at its end.
        if (presets && !isSaving())
            adopt(*presets);
        if (std::exchange(m_refreshAgain, false))
            refresh();
    });
    watcher->setFuture(m_store->reread());
}

void PresetLibrary::adopt(const std::vector<Preset> &presets)
{
    PresetsDocument shown;
    shown.assign(presets);
    for (const Change &change : m_unsaved)
        change(shown);
    if (shown.presets() == m_store->presets())
        return;
    m_store->presets() = shown.presets();
    emit presetsChanged();
}

} // namespace ktl
