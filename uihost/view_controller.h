// Owns the engine and the view that the application module runs in. Destroying it deletes the
// view with the module's page, then the engine.
#pragma once

#include "engine.h"
#include "engine_view.h"

#include <memory>

namespace ktl {

class ViewController {
public:
    // Creates the view and runs the module's entry in it; nullptr after writing "Failed to
    // create view controller." to standard error. The engine is gone then too.
    static std::unique_ptr<ViewController> create(int width, int height,
                                                  std::unique_ptr<Engine> engine);

    ViewController(const ViewController &) = delete;
    ViewController &operator=(const ViewController &) = delete;
    ~ViewController();

    Engine &engine() { return *m_engine; }
    EngineView &view() { return *m_view; }

private:
    explicit ViewController(std::unique_ptr<Engine> engine) : m_engine(std::move(engine)) {}

    // Declared first, so it outlives the view and the module's page.
    std::unique_ptr<Engine> m_engine;
    std::unique_ptr<EngineView> m_view;
};

} // namespace ktl
