#include "page_dropdown.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QItemSelectionModel>
#include <QWheelEvent>

#include <algorithm>

namespace ktl {

namespace {

// Qt's own interface for drop-downs gives the shown entry as the name on Linux, where the
// caption would be found through a label relation that a caption above the control lacks. This
// one gives the caption as the name, the entry as the value and as its read-only text (the
// accessibility bus carries no value text of its own), the list as the only child, with the shown
// entry as its selected item, and opening or closing the list as the action.
class AccessibleDropdown : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit AccessibleDropdown(QComboBox *dropdown)
        : QAccessibleWidget(dropdown, QAccessible::ComboBox)
    {
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text type) const override
    {
        if (type == QAccessible::Value)
            return dropdown()->currentText();
        return QAccessibleWidget::text(type);
    }

    // The shown entry as read-only text: no caret, no selection.
    QString text(int startOffset, int endOffset) const override
    {
        const QString shown = dropdown()->currentText();
        const int start = std::clamp(startOffset, 0, static_cast<int>(shown.size()));
        const int end = std::clamp(endOffset, start, static_cast<int>(shown.size()));
        return shown.mid(start, end - start);
    }
    int characterCount() const override
    {
        return static_cast<int>(dropdown()->currentText().size());
    }
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    void selection(int, int *startOffset, int *endOffset) const override
    {
        *startOffset = 0;
        *endOffset = 0;
    }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint &) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int *startOffset, int *endOffset) const override
    {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

    int childCount() const override { return 1; }
    QAccessibleInterface *child(int index) const override
    {
        return index == 0 ? QAccessible::queryAccessibleInterface(dropdown()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child && child->object() == dropdown()->view() ? 0 : -1;
    }

    QStringList actionNames() const override
    {
        return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString &name) override
    {
        if (name != showMenuAction() && name != pressAction()) {
            QAccessibleWidget::doAction(name);
            return;
        }
        if (dropdown()->view()->isVisible())
            dropdown()->hidePopup();
        else
            dropdown()->showPopup();
    }

private:
    QComboBox *dropdown() const { return static_cast<QComboBox *>(widget()); }
};

QAccessibleInterface *accessibleDropdown(const QString &className, QObject *object)
{
    if (className != QLatin1String(PageDropdown::staticMetaObject.className()))
        return nullptr;
    auto *dropdown = qobject_cast<PageDropdown *>(object);
    return dropdown ? new AccessibleDropdown(dropdown) : nullptr;
}

} // namespace

PageDropdown::PageDropdown(const QString &caption, QWidget *parent) : QComboBox(parent)
{
    static const bool installed = [] {
        QAccessible::installFactory(accessibleDropdown);
        return true;
    }();
    Q_UNUSED(installed);
    setAccessibleName(caption);
    // The list marks the shown entry as selected while it is closed too, so that assistive
    // technology reads it as the drop-down's choice.
    connect(this, &QComboBox::currentIndexChanged, this, &PageDropdown::selectShownEntry);
    // Not WheelFocus: the wheel passes over it on its way to the page.
    setFocusPolicy(Qt::StrongFocus);
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
}

void PageDropdown::wheelEvent(QWheelEvent *event) { event->ignore(); }

void PageDropdown::hidePopup()
{
    QComboBox::hidePopup();
    // The open list selects the entry under the pointer; a list closed without a choice goes
    // back to the shown one.
    selectShownEntry(currentIndex());
}

void PageDropdown::selectShownEntry(int index)
{
    QItemSelectionModel *selection = view()->selectionModel();
    if (!selection)
        return;
    const QModelIndex entry = model()->index(index, modelColumn(), rootModelIndex());
    if (!entry.isValid())
        selection->clear();
    else if (!selection->isSelected(entry))
        selection->select(entry, QItemSelectionModel::ClearAndSelect);
}

} // namespace ktl
