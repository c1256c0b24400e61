// A text field whose typed and pasted input passes through an InputFilter. Texts set by the
// program (a starting value) can bypass the filter, so they are shown exactly as they came.
#pragma once

#include <QLineEdit>

namespace ktl {

class InputFilter;

class FilteredLineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit FilteredLineEdit(InputFilter *filter, QWidget *parent = nullptr);

    // Replaces the text without filtering it; the caret goes to the end.
    void setTextUnfiltered(const QString &text);

    // When set, a click that does not drag out a selection selects the whole text.
    void setSelectAllOnClick(bool on) { m_selectAllOnClick = on; }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    InputFilter *m_filter;
    bool m_selectAllOnClick = false;
};

} // namespace ktl
