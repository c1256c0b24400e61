#include "start_failure_page.h"

#include "labels.h"
#include "theme.h"

#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextOption>
#include <QVBoxLayout>

namespace ktl {

StartFailurePage::StartFailurePage(const QString &details, QWidget *parent) : QWidget(parent)
{
    setObjectName("startFailurePage");
    setAccessibleName(kHeading);

    QLabel *heading = headingLabel(kHeading);
    heading->setObjectName("startFailureHeading");
    heading->setAccessibleName(kHeading);
    setTextColour(heading, QColor::fromRgba(kInvalidColour));

    // A read-only text field rather than a label: long texts such as paths and stack traces
    // wrap anywhere and scroll, and the keyboard can select and copy them.
    auto *text = new QPlainTextEdit;
    text->setObjectName("startFailureDetails");
    text->setReadOnly(true);
    text->setPlainText(details);
    text->setFrameShape(QFrame::NoFrame);
    text->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    text->setAccessibleName("Why Morvel KTL could not start");
    // The page's own background, so the text reads as part of it and not as an input field.
    text->setBackgroundRole(QPalette::Window);
    text->viewport()->setBackgroundRole(QPalette::Window);
    text->setFocusPolicy(Qt::StrongFocus);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 32, 32, 32);
    layout->setSpacing(16);
    layout->addWidget(heading);
    layout->addWidget(text, 1);
}

} // namespace ktl
