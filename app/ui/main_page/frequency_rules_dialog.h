// The frequency check's distances, one field each in kHz (0 turns a rule off), and whether every
// unit has transmitters of its own, with "Cancel" and the primary "OK"; drawn inside the window.
#pragma once

#include "frequency_check.h"
#include "overlay_dialog.h"

#include <optional>

class QCheckBox;
class QSpinBox;

namespace ktl {

class FrequencyRulesDialog : public OverlayDialog {
    Q_OBJECT

public:
    // host: the window to draw the dialog in; may be null.
    FrequencyRulesDialog(QWidget *host, const FrequencyRules &rules);

    FrequencyRules rules() const;

    // Opens the dialog modally over context's window; the rules chosen, or none on "Cancel".
    static std::optional<FrequencyRules> ask(QWidget *context, const FrequencyRules &rules);

private:
    QSpinBox *m_spacing;
    QSpinBox *m_im3;
    QSpinBox *m_im5;
    QSpinBox *m_im3x3;
    QCheckBox *m_separateUnits;
};

} // namespace ktl
