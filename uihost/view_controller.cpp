/*
 * Builds the view around an engine it takes over, links drawn frames back to that engine, then
 * runs the module's entry.
 */
#include "view_controller.h"

#include <cstdio>

namespace ktl {

std::unique_ptr<ViewController> ViewController::create(int width, int height,
                                                       std::unique_ptr<Engine> engine)
{
    // Returning here also destroys a given engine, as this function owns it.
    if (!engine || width <= 0 || height <= 0) {
        std::fputs("Failed to create view controller.\n", stderr);
        std::fflush(stderr);
        return nullptr;
    }
    std::unique_ptr<ViewController> controller(new ViewController(std::move(engine)));
    controller->m_view = std::make_unique<EngineView>(QSize(width, height));
    EngineView *view = controller->m_view.get();
    // Connected before runEntry, so a frame drawn during the entry reaches the engine too.
    QObject::connect(view, &EngineView::frameDrawn, view,
                     [engine = controller->m_engine.get()] { engine->frameDrawn(); });
    controller->m_engine->runEntry(view);
    return controller;
}

ViewController::~ViewController() = default;

} // namespace ktl
