// A layout that places its widgets side by side, left to right, and starts a new line when the
// next one does not fit; hidden widgets take no room. Used where a strip of sections must stay
// readable in a narrow window.
#pragma once

#include <QLayout>
#include <QList>
#include <QStyle>

namespace ktl {

class FlowLayout : public QLayout {
public:
    // Spacings in device-independent pixels; -1 takes the style's spacing.
    explicit FlowLayout(QWidget *parent = nullptr, int horizontalSpacing = -1,
                        int verticalSpacing = -1);
    ~FlowLayout() override;

    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;

    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect &rect) override;

    int horizontalSpacing() const;
    int verticalSpacing() const;

private:
    // Places the items in rect (or only measures when place is false); returns the height used.
    int arrange(const QRect &rect, bool place) const;
    int styleSpacing(QStyle::PixelMetric metric) const;

    QList<QLayoutItem *> m_items;
    int m_horizontalSpacing;
    int m_verticalSpacing;
};

} // namespace ktl
