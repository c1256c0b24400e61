/*
 * Stacks a caption over a horizontal row that addContent() fills from left to right.
 */
#include "panel_section.h"

#include "labels.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace ktl {

PanelSection::PanelSection(const QString &caption, QWidget *parent)
    : QWidget(parent), m_caption(captionLabel(caption)), m_content(new QHBoxLayout)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(fontMetrics().height() / 4);
    layout->addWidget(m_caption);
    m_content->setContentsMargins(0, 0, 0, 0);
    m_content->setSpacing(fontMetrics().averageCharWidth());
    layout->addLayout(m_content);
    // Takes up spare height, so caption and content stay at the top when the section is stretched.
    layout->addStretch(1);
}

void PanelSection::addContent(QWidget *widget)
{
    m_content->addWidget(widget, 0, Qt::AlignVCenter);
}

} // namespace ktl
