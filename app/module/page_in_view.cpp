/*
 * Adds the page to the view's layout, first making a vertical one without margins if there is
 * none.
 */
#include "page_in_view.h"

#include <QLayout>
#include <QVBoxLayout>
#include <QWidget>

namespace ktl {

void putPageInView(QWidget *view, QWidget *page)
{
    QLayout *layout = view->layout();
    if (!layout) {
        layout = new QVBoxLayout(view);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
    }
    layout->addWidget(page);
}

} // namespace ktl
