/*
 * Builds the two widgets of a section's title, the toggle and the summary, and leaves placing and
 * connecting them to the caller.
 */
#include "fold_title.h"

#include "labels.h"
#include "theme.h"

#include <QLabel>
#include <QToolButton>

namespace ktl {

namespace {

// 100 is the font's normal spacing.
constexpr qreal kTitleSpacingPercent = 130;
constexpr qreal kSummaryScale = 0.8;

} // namespace

QToolButton *foldToggle(QWidget *parent, const QString &objectName, const QString &title,
                        const QString &accessibleName, const QString &toolTip)
{
    auto *toggle = new QToolButton(parent);
    toggle->setObjectName(objectName);
    toggle->setText(title);
    toggle->setAccessibleName(accessibleName);
    toggle->setToolTip(toolTip);
    toggle->setCheckable(true);
    toggle->setChecked(true);
    // Matches the checked state set above. Nothing here turns the arrow on toggled(), so that
    // falls to whoever folds the section.
    toggle->setArrowType(Qt::DownArrow);
    toggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toggle->setAutoRaise(true);
    toggle->setFocusPolicy(Qt::StrongFocus);
    QFont bold = toggle->font();
    bold.setBold(true);
    bold.setLetterSpacing(QFont::PercentageSpacing, kTitleSpacingPercent);
    toggle->setFont(bold);
    return toggle;
}

QLabel *foldSummary(QWidget *parent, const QString &objectName)
{
    QLabel *summary = plainLabel(QString(), parent);
    summary->setObjectName(objectName);
    // Scaled from the label's own font, so the summary keeps its proportion to the text around it.
    summary->setFont(scaledFont(summary->font(), kSummaryScale));
    setTextColour(summary, QColor::fromRgb(kMutedColour));
    summary->setWordWrap(true);
    return summary;
}

} // namespace ktl
