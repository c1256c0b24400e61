// "Find frequencies…": how many of the edited channels get new frequencies, the range to find
// them in (inside the units' common range) and what is already on the air, with "Cancel" and the
// primary "Find"; drawn inside the window. The find itself is the caller's.
#pragma once

#include "frequency_fill.h"
#include "frequency_range.h"
#include "overlay_dialog.h"

#include <cstddef>
#include <cstdint>
#include <optional>

class QLabel;
class QLineEdit;
class QSpinBox;

namespace ktl {

class AirInputsPanel;
class AirInputsSetting;

class FindFrequenciesDialog : public OverlayDialog {
    Q_OBJECT

public:
    // channels: how many enabled channels a find would fill (at least one); common: the units'
    // common range; spacingKhz: the spacing the scan's signals are kept clear by.
    FindFrequenciesDialog(QWidget *host, std::size_t channels, const FrequencyRange &common,
                          AirInputsSetting &air, std::uint32_t spacingKhz);

    // What "Find" asks for; the range is only read once the fields were accepted.
    FillRequest request() const;

    // Opens the dialog modally over context's window; the request, or none on "Cancel".
    static std::optional<FillRequest> ask(QWidget *context, std::size_t channels,
                                          const FrequencyRange &common, AirInputsSetting &air,
                                          std::uint32_t spacingKhz);

    QSpinBox *count() const { return m_count; }
    QLineEdit *from() const { return m_from; }
    QLineEdit *to() const { return m_to; }
    QLabel *rangeProblem() const { return m_problem; }
    AirInputsPanel *airInputs() const { return m_air; }

private:
    // The range the fields give, or none with the problem shown and the focus on the field.
    std::optional<FrequencyRange> typedRange(bool showProblem);
    void find();
    void showProblem(const QString &problem, QLineEdit *field);

    FrequencyRange m_common;
    AirInputsSetting &m_setting;
    std::uint32_t m_spacingKhz;
    std::optional<FrequencyRange> m_range;
    QSpinBox *m_count;
    QLineEdit *m_from;
    QLineEdit *m_to;
    QLabel *m_problem;
    AirInputsPanel *m_air;
};

} // namespace ktl
