#include "inline_field.h"

#include "filtered_line_edit.h"
#include "labels.h"
#include "theme.h"

#include <QLabel>
#include <QVBoxLayout>

namespace ktl {

namespace {

constexpr qreal kLineScale = 0.8;

} // namespace

InlineField::InlineField(const QString &caption, const QString &invalidLine, InputFilter *filter,
                         QWidget *parent)
    : QWidget(parent), m_edit(new FilteredLineEdit(filter)), m_invalidLine(plainLabel(invalidLine))
{
    m_edit->setObjectName(QStringLiteral("field"));
    m_edit->setFrame(false);
    m_edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_edit->setSelectAllOnClick(true);
    m_edit->setAccessibleName(caption);
    // textChanged, not textEdited: assistive technology sets the text without editing it.
    connect(m_edit, &QLineEdit::textChanged, this, &InlineField::textChanged);
    setFocusProxy(m_edit);

    m_invalidLine->setObjectName(QStringLiteral("line"));
    m_invalidLine->setFont(scaledFont(m_invalidLine->font(), kLineScale));
    m_invalidLine->setAlignment(Qt::AlignRight);
    setTextColour(m_invalidLine, QColor::fromRgb(kInvalidColour));
    // The line's room stays when it is hidden, so rows below do not move while the user types.
    QSizePolicy policy = m_invalidLine->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    m_invalidLine->setSizePolicy(policy);
    m_invalidLine->hide();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_edit, 0, Qt::AlignRight);
    layout->addWidget(m_invalidLine, 0, Qt::AlignRight);
}

QString InlineField::text() const { return m_edit->text(); }

void InlineField::adoptIdentity(const QString &identity, const QString &text)
{
    if (m_identity == identity)
        return;
    m_identity = identity;
    m_adopting = true;
    m_edit->setTextUnfiltered(text);
    m_adopting = false;
}

void InlineField::textChanged(const QString &text)
{
    // The owner's own value coming in is no edit to hand back to it.
    if (!m_adopting)
        userEdited(text);
}

void InlineField::showVerdict(bool valid, bool equal)
{
    const QRgb colour = !valid ? kInvalidColour : equal ? kEqualColour : kDifferentColour;
    setTextColour(m_edit, QColor::fromRgb(colour));
    if (m_invalidLine->isHidden() == valid)
        return;
    m_invalidLine->setVisible(!valid);
    m_edit->setAccessibleDescription(valid ? QString() : m_invalidLine->text());
}

void InlineField::fitWidth(const QString &widthSample)
{
    // From the font, so the field fits its text at any size and DPI; the extra characters'
    // worth leaves room for the caret and the field's inner margins.
    const QFontMetrics metrics = m_edit->fontMetrics();
    m_edit->setFixedWidth(metrics.horizontalAdvance(widthSample) + 2 * metrics.averageCharWidth());
}

} // namespace ktl
