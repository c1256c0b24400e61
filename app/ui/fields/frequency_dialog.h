// Asks for a channel frequency in MHz, between two bounds and on the 5 kHz grid; the Up and Down
// keys step it by 5 kHz.
#pragma once

#include "single_field_dialog.h"

#include <cstdint>
#include <optional>

namespace ktl {

class FrequencyDialog : public SingleFieldDialog {
    Q_OBJECT
public:
    // Frequencies and bounds in kHz; the field starts with the initial frequency selected.
    FrequencyDialog(QWidget *parent, std::uint32_t initial, std::uint32_t lower,
                    std::uint32_t upper);

    // Opens the dialog modally over parent's window; the entered frequency, or none when the
    // user cancelled.
    static std::optional<std::uint32_t> ask(QWidget *parent, std::uint32_t initial,
                                            std::uint32_t lower, std::uint32_t upper);

    // The entered frequency once the dialog was confirmed, none otherwise.
    std::optional<std::uint32_t> frequency() const;

protected:
    bool fieldKeyPressed(QKeyEvent *event) override;

private:
    void check();
    void step(int direction);

    std::uint32_t m_initial;
    std::uint32_t m_lower;
    std::uint32_t m_upper;
};

} // namespace ktl
