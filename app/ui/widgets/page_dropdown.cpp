#include "page_dropdown.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QWheelEvent>

namespace ktl {

namespace {

// Qt's own interface for drop-downs gives the shown entry as the name on Linux, where the
// caption would be found through a label relation that a caption above the control lacks. This
// one gives the caption as the name, the entry as the value, the open list as the only child,
// and opening or closing the list as the action.
class AccessibleDropdown : public QAccessibleWidget {
public:
    explicit AccessibleDropdown(QComboBox *dropdown)
        : QAccessibleWidget(dropdown, QAccessible::ComboBox)
    {
    }

    QString text(QAccessible::Text type) const override
    {
        if (type == QAccessible::Value)
            return dropdown()->currentText();
        return QAccessibleWidget::text(type);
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
    // Not WheelFocus: the wheel passes over it on its way to the page.
    setFocusPolicy(Qt::StrongFocus);
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
}

void PageDropdown::wheelEvent(QWheelEvent *event) { event->ignore(); }

} // namespace ktl
