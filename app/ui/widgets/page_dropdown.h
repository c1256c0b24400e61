// A drop-down on the scrolling page. Turning the mouse wheel over it while it is closed scrolls
// the page and never changes the choice; only an open list follows the wheel. Screen readers
// name it by its caption, as every other control, and read the shown entry as its value and as
// the selected item of its list.
#pragma once

#include <QComboBox>

namespace ktl {

class PageDropdown : public QComboBox {
    Q_OBJECT

public:
    // caption names the drop-down for screen readers, e.g. "Unit".
    explicit PageDropdown(const QString &caption, QWidget *parent = nullptr);

    void hidePopup() override;

protected:
    void wheelEvent(QWheelEvent *event) override;

private:
    void selectShownEntry(int index);
};

} // namespace ktl
