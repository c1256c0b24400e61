#include "engine.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QWidget>

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace ktl {

namespace {

void writeError(const QString &text)
{
    const QByteArray line = ("uihost: " + text + "\n").toLocal8Bit();
    std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stderr);
    std::fflush(stderr);
}

// The program's own path names the application and lets Qt find the program's folder.
std::string programPath()
{
    std::error_code error;
    const std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string("uihost") : path.string();
}

QString resolvedPath(const char *path)
{
    if (!path)
        return {};
    const QDir programDir(QCoreApplication::applicationDirPath());
    return QDir::cleanPath(programDir.absoluteFilePath(QString::fromUtf8(path)));
}

} // namespace

std::unique_ptr<Engine> Engine::create(const UihostProject &project)
{
    std::unique_ptr<Engine> engine(new Engine);
    if (!engine->makeApplication())
        return nullptr;
    engine->m_modulePath = resolvedPath(project.appModulePath);
    if (!engine->loadModule(project.entrypoint ? project.entrypoint : UIHOST_DEFAULT_ENTRYPOINT))
        return nullptr;
    for (int32_t i = 0; i < project.argumentCount && project.arguments; ++i)
        engine->m_arguments.emplace_back(project.arguments[i] ? project.arguments[i] : "");
    for (const std::string &argument : engine->m_arguments)
        engine->m_argumentPointers.push_back(argument.c_str());
    return engine;
}

Engine::~Engine()
{
    if (!m_ownedApplication)
        return;
    // Objects the application left for deferred deletion go before the application object.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_ownedApplication.reset();
}

bool Engine::makeApplication()
{
    QCoreApplication *existing = QCoreApplication::instance();
    if (existing) {
        if (qobject_cast<QApplication *>(existing))
            return true;
        writeError("the process already has a Qt application without widgets.");
        return false;
    }
    // Only the program's name goes to Qt: the entry arguments belong to the application module.
    m_programPath = programPath();
    m_argv[0] = m_programPath.data();
    m_ownedApplication = std::make_unique<QApplication>(m_argc, m_argv);
    return true;
}

bool Engine::loadModule(const char *entrypoint)
{
    if (!QFileInfo(m_modulePath).isFile()) {
        writeError("the application module " + QDir::toNativeSeparators(m_modulePath) +
                   " does not exist.");
        return false;
    }
    m_module.setFileName(m_modulePath);
    // Never unloaded: the module registers routines that run when the application object goes.
    m_module.setLoadHints(QLibrary::ResolveAllSymbolsHint | QLibrary::PreventUnloadHint);
    if (!m_module.load()) {
        writeError("cannot load the application module: " + m_module.errorString());
        return false;
    }
    m_entry = reinterpret_cast<UihostAppMain>(m_module.resolve(entrypoint));
    if (!m_entry) {
        writeError("the application module " + QDir::toNativeSeparators(m_modulePath) +
                   " has no entry point " + QString::fromUtf8(entrypoint) + ".");
        return false;
    }
    return true;
}

void Engine::runEntry(QWidget *view)
{
    const UihostAppContext context{view, static_cast<int32_t>(m_argumentPointers.size()),
                                   m_argumentPointers.empty() ? nullptr
                                                              : m_argumentPointers.data()};
    m_entry(&context);
}

void Engine::setNextFrameCallback(UihostCallback callback, void *userData)
{
    m_frameCallback = callback;
    m_frameUserData = userData;
}

void Engine::frameDrawn()
{
    UihostCallback callback = m_frameCallback;
    void *userData = m_frameUserData;
    // Cleared first: the callback may set the next one.
    m_frameCallback = nullptr;
    m_frameUserData = nullptr;
    if (callback)
        callback(userData);
}

void Engine::reloadSystemFonts()
{
    // Qt has no public call that scans the system's fonts again, and setting the same
    // application font changes nothing. Every widget is told that its font changed, so its
    // text is measured and laid out anew; families installed meanwhile are listed after a
    // restart.
    for (QWidget *widget : QApplication::allWidgets()) {
        QEvent change(QEvent::FontChange);
        QCoreApplication::sendEvent(widget, &change);
    }
}

} // namespace ktl
