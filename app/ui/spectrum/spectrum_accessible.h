// What a screen reader gets of the spectrum: a chart named "Spectrum" whose description sums up
// the picture, with one child per carrier line, by frequency, named with its frequency, its
// channels and its conflicts. The current carrier is the child with the focus, so moving the
// marker with Left and Right is read as the focus moving from carrier to carrier.
#pragma once

#include <QAccessibleWidget>
#include <QPointer>

#include <cstddef>
#include <vector>

namespace ktl {

class SpectrumView;

class SpectrumAccessible : public QAccessibleWidget {
public:
    explicit SpectrumAccessible(SpectrumView *view);
    ~SpectrumAccessible() override;
    SpectrumAccessible(const SpectrumAccessible &) = delete;
    SpectrumAccessible &operator=(const SpectrumAccessible &) = delete;

    // Installed once, before the first view is made.
    static void installFactory();

    QString text(QAccessible::Text type) const override;
    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *focusChild() const override;

private:
    SpectrumView *view() const;

    // The carriers' interfaces, made when first asked for and kept while the view lives, so that
    // a screen reader sees one object per place however often it asks.
    mutable std::vector<QAccessible::Id> m_children;
};

// One carrier line of the spectrum, by its place among the view's carriers.
class SpectrumCarrierAccessible : public QAccessibleInterface {
public:
    SpectrumCarrierAccessible(SpectrumView *view, std::size_t index);

    bool isValid() const override;
    QObject *object() const override { return nullptr; }
    QWindow *window() const override;
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override;
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text type) const override;
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override;

    std::size_t index() const { return m_index; }

private:
    QPointer<SpectrumView> m_view;
    std::size_t m_index;
};

} // namespace ktl
