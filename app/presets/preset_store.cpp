#include "preset_store.h"

#include "preset_document.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPromise>

#include <exception>

namespace ktl {

namespace {

constexpr const char *kAppDataVariable = "APPDATA";
constexpr const char *kConfigHomeVariable = "XDG_CONFIG_HOME";

struct LoadedFile {
    std::vector<Preset> presets;
    bool unusable = false;
};

LoadedFile readPresetsFile(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {{}, true};
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return {{}, true};
    auto presets = decodePresetsDocument(
        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    if (!presets)
        return {{}, true};
    return {std::move(*presets), false};
}

QString withoutTrailingSeparators(QString path)
{
    while (path.size() > 1 && (path.endsWith(QLatin1Char('/')) || path.endsWith(QDir::separator())))
        path.chop(1);
    return path;
}

} // namespace

PresetStore::PresetStore(const QString &folder, std::vector<Preset> presets, bool unreadableFile)
    : m_path(folder + QDir::separator() + QLatin1String(kFileName)), m_presets(std::move(presets)),
      m_writer(folder, m_path, unreadableFile)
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
    const QString folder = presetsFolder();
    auto promise = std::make_shared<QPromise<std::unique_ptr<PresetStore>>>();
    QFuture<std::unique_ptr<PresetStore>> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([folder, promise] {
        try {
            LoadedFile loaded =
                readPresetsFile(folder + QDir::separator() + QLatin1String(kFileName));
            promise->addResult(std::unique_ptr<PresetStore>(
                new PresetStore(folder, std::move(loaded.presets), loaded.unusable)));
        } catch (...) {
            promise->setException(std::current_exception());
        }
        promise->finish();
    });
    return future;
}

bool PresetStore::isPresetsFile(const QString &path) const
{
#ifdef Q_OS_WIN
    // File names on Windows ignore case: PRESETS.JSON is the presets file too.
    constexpr Qt::CaseSensitivity kFileNameCase = Qt::CaseInsensitive;
#else
    constexpr Qt::CaseSensitivity kFileNameCase = Qt::CaseSensitive;
#endif
    const QFileInfo file(path);
    const QFileInfo presetsFile(m_path);
    if (file.absoluteFilePath().compare(presetsFile.absoluteFilePath(), kFileNameCase) == 0)
        return true;
    const QString canonical = file.canonicalFilePath();
    return !canonical.isEmpty() &&
           canonical.compare(presetsFile.canonicalFilePath(), kFileNameCase) == 0;
}

QFuture<void> PresetStore::save()
{
    if (!m_saveThread) {
        m_saveThread = std::make_unique<QThreadPool>();
        m_saveThread->setMaxThreadCount(1);
    }
    auto promise = std::make_shared<QPromise<void>>();
    QFuture<void> future = promise->future();
    promise->start();
    // The list is copied here, on the only thread that changes it; the single save thread then
    // writes the copies in call order.
    m_saveThread->start([writer = &m_writer, presets = m_presets, promise] {
        try {
            writer->write(presets);
        } catch (...) {
            promise->setException(std::current_exception());
        }
        promise->finish();
    });
    return future;
}

bool PresetStore::isReservedName(std::string_view name)
{
    const QString text = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    return text.trimmed().toLower() ==
           QLatin1String(kBuiltInPresetName.data(),
                         static_cast<qsizetype>(kBuiltInPresetName.size()));
}

} // namespace ktl
