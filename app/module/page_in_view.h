// Puts a page into the engine's view, filling it; the view then owns the page.
#pragma once

class QWidget;

namespace ktl {

void putPageInView(QWidget *view, QWidget *page);

} // namespace ktl
