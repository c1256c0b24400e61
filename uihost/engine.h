// The Qt engine: the application object, the loaded application module with its entry, the entry
// arguments, and the host's next-frame callback.
#pragma once

#include "uihost.h"

#include <QLibrary>
#include <QString>

#include <memory>
#include <string>
#include <vector>

class QApplication;
class QWidget;

namespace ktl {

class Engine {
public:
    // Creates the QApplication unless one exists, resolves the module's path against the
    // program's folder and loads the module's entry. Qt needs neither an asset folder nor ICU
    // data, so those two paths are not used. nullptr after writing the reason to standard error.
    static std::unique_ptr<Engine> create(const UihostProject &project);

    Engine(const Engine &) = delete;
    Engine &operator=(const Engine &) = delete;
    // Deletes the QApplication when this engine created it; that runs the application's
    // shut-down routines.
    ~Engine();

    // Runs the module's entry once with this view; the module puts its page into it.
    void runEntry(QWidget *view);

    void setNextFrameCallback(UihostCallback callback, void *userData);
    // A frame that shows the application has been drawn: the pending callback fires, once.
    void frameDrawn();

    static void reloadSystemFonts();

private:
    Engine() = default;
    bool makeApplication();
    bool loadModule(const char *entrypoint);

    // The QApplication keeps references to its argc and argv for its whole life.
    int m_argc = 1;
    std::string m_programPath;
    char *m_argv[2] = {nullptr, nullptr};
    std::unique_ptr<QApplication> m_ownedApplication;

    QString m_modulePath;
    QLibrary m_module;
    UihostAppMain m_entry = nullptr;
    std::vector<std::string> m_arguments;
    std::vector<const char *> m_argumentPointers;

    UihostCallback m_frameCallback = nullptr;
    void *m_frameUserData = nullptr;
};

} // namespace ktl
