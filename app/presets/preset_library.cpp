#include "preset_library.h"

#include "preset_store.h"

#include <QFutureWatcher>

#include <exception>
#include <iterator>
#include <utility>

namespace ktl {

namespace {

QString failureOf(QFuture<void> future)
{
    try {
        future.waitForFinished();
        return {};
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

} // namespace

PresetLibrary::PresetLibrary(std::unique_ptr<PresetStore> store, QObject *parent)
    : QObject(parent), m_store(std::move(store))
{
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
    if (replacing) {
        index = *replacing;
        presets[index] = std::move(preset);
    } else {
        presets.push_back(std::move(preset));
    }
    emit presetsChanged();
    save(QString::fromStdString(name));
    return index;
}

bool PresetLibrary::remove(std::size_t index)
{
    std::vector<Preset> &presets = m_store->presets();
    if (index >= presets.size())
        return false;
    presets.erase(std::next(presets.begin(), static_cast<std::ptrdiff_t>(index)));
    emit presetsChanged();
    save({});
    return true;
}

PresetImportReport PresetLibrary::addImported(const PresetFileContent &content)
{
    PresetImportReport report = importPresets(m_store->presets(), content, /*replace*/ false);
    if (!report.added.empty()) {
        emit presetsChanged();
        save({});
    }
    return report;
}

void PresetLibrary::save(const QString &storedName)
{
    const int sequence = ++m_started;
    auto *watcher = new QFutureWatcher<void>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, sequence, storedName] {
        const QString error = failureOf(watcher->future());
        watcher->deleteLater();
        finish(sequence, storedName, error);
    });
    watcher->setFuture(m_store->save());
    emit saveStateChanged();
}

void PresetLibrary::finish(int sequence, const QString &storedName, const QString &error)
{
    // Saves end in the order they were started, each writing the whole list: the latest one
    // that succeeded leaves a file that holds everything.
    m_finished = sequence;
    if (!error.isEmpty())
        m_failure = error;
    else if (sequence == m_started)
        m_failure.clear();
    emit saveStateChanged();
    if (!error.isEmpty() && m_openViews == 0)
        emit saveFailedUnseen(error);
    emit saveFinished(storedName, error);
}

} // namespace ktl
