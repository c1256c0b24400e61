#include "setting_row.h"

#include "labels.h"

#include <QHBoxLayout>
#include <QLabel>

namespace ktl {

SettingRow::SettingRow(const QString &caption, QWidget *editor, QWidget *parent)
    : QWidget(parent), m_caption(captionLabel(caption)), m_editor(editor)
{
    setObjectName(QStringLiteral("setting-") + caption);
    // A narrow column wraps a long caption rather than squeezing the editor.
    m_caption->setWordWrap(true);
    m_caption->setBuddy(editor);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(fontMetrics().averageCharWidth() * 2);
    layout->addWidget(m_caption, 1, Qt::AlignVCenter);
    layout->addWidget(editor, 0, Qt::AlignRight | Qt::AlignVCenter);
}

} // namespace ktl
