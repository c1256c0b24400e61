#include "filtered_line_edit.h"

#include "input_filter.h"

#include <QMouseEvent>

namespace ktl {

FilteredLineEdit::FilteredLineEdit(InputFilter *filter, QWidget *parent)
    : QLineEdit(parent), m_filter(filter)
{
    m_filter->setParent(this);
    setValidator(m_filter);
}

void FilteredLineEdit::setTextUnfiltered(const QString &text)
{
    // The field runs its validator on every change, programmatic ones included.
    setValidator(nullptr);
    setText(text);
    setValidator(m_filter);
}

void FilteredLineEdit::mouseReleaseEvent(QMouseEvent *event)
{
    QLineEdit::mouseReleaseEvent(event);
    if (m_selectAllOnClick && event->button() == Qt::LeftButton && !hasSelectedText())
        selectAll();
}

} // namespace ktl
