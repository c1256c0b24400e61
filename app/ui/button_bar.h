// The bar along the bottom of the page: "Presets", "Read KTL" and "Write KTL", of equal width,
// each an icon above its label. While a write batch waits for its units, "Writing…" with a
// spinning ring stands in for "Write KTL" and cannot be pressed.
#pragma once

#include <QWidget>

class QStackedWidget;
class QToolButton;

namespace ktl {

class AppController;

class ButtonBar : public QWidget {
    Q_OBJECT

public:
    explicit ButtonBar(const AppController &controller, QWidget *parent = nullptr);

    // Applies the enabling rules and the writing state; runs on every change of the controller.
    void refresh();

signals:
    void presetsPressed();
    void readPressed();
    void writePressed();

private:
    QToolButton *addButton(const QString &label, const QIcon &icon, const char *name);
    QWidget *writingIndicator();

    const AppController &m_controller;
    QToolButton *m_presets;
    QToolButton *m_read;
    QToolButton *m_write;
    QStackedWidget *m_writeSlot;
    QWidget *m_writing;
};

} // namespace ktl
