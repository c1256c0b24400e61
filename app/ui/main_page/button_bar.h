// The bar along the bottom of the page: "Presets", "Read KTL" and "Write KTL", of equal width,
// each an icon above its label. While a write batch waits for its units, "Writing…" with a
// spinning ring stands in for "Write KTL" and cannot be pressed. Each button answers Space and
// Enter; a "Write KTL" that had the keyboard focus gets it back when it returns (or, when the
// write's result opened first, once that closes), unless the user moved the focus meanwhile.
#pragma once

#include <QPointer>
#include <QWidget>

class QStackedWidget;
class QToolButton;

namespace ktl {

class UnitRoster;
class WriteBatch;

class ButtonBar : public QWidget {
    Q_OBJECT

public:
    ButtonBar(const UnitRoster &roster, const WriteBatch &batch, QWidget *parent = nullptr);

    // Applies the enabling rules and the writing state; runs on every change of the roster or
    // the write batch.
    void refresh();

signals:
    void presetsPressed();
    void readPressed();
    void writePressed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QToolButton *addButton(const QString &label, const QIcon &icon, const char *name);
    QWidget *writingIndicator();
    void followWriteFocus(bool hadFocus);
    // Gives "Write KTL" the focus back once it is available and no dialog is open, unless the
    // user moved the focus while it was away.
    void settleReturnFocus();
    bool dialogOpen() const;

    const UnitRoster &m_roster;
    const WriteBatch &m_batch;
    QToolButton *m_presets;
    QToolButton *m_read;
    QToolButton *m_write;
    QStackedWidget *m_writeSlot;
    QWidget *m_writing;
    // Set while "Write KTL", which had the focus, is away: where the focus went then.
    bool m_returnFocus = false;
    QPointer<QWidget> m_focusWhileAway;
};

} // namespace ktl
