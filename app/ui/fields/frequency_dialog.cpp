/*
 * Asks for one frequency, shown and typed in MHz but handled in whole kHz. Each change of the
 * text, typed or stepped, runs check, which shows the error and decides whether the dialog can be
 * confirmed. ask runs the dialog to its end and gives the value, or nothing when it was cancelled.
 */
#include "frequency_dialog.h"

#include "filtered_line_edit.h"
#include "input_filter.h"
#include "mhz_text.h"

#include <QKeyEvent>

namespace ktl {

namespace {

constexpr qsizetype kMaxLength = 7;

InputFilter *frequencyFilter()
{
    return new InputFilter(
        [](QChar c) -> std::optional<QChar> {
            // This judges single characters only; whether they form a frequency is left to check.
            if ((c >= u'0' && c <= u'9') || c == u'.' || c == u',')
                return c;
            return std::nullopt;
        },
        kMaxLength);
}

} // namespace

FrequencyDialog::FrequencyDialog(QWidget *parent, std::uint32_t initial, std::uint32_t lower,
                                 std::uint32_t upper)
    : SingleFieldDialog(parent, tr("Enter Frequency"), tr("Frequency (MHz)"), frequencyFilter()),
      m_initial(initial), m_lower(lower), m_upper(upper)
{
    field()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    reserveLineWidth({QString::fromLatin1(kFrequencyFormatMessage),
                      frequencyRangeMessage(lower, upper), frequencyKhzMessage(upper),
                      QString::fromLatin1(kFrequencyGridMessage)});
    connect(field(), &QLineEdit::textChanged, this, &FrequencyDialog::check);
    field()->setTextUnfiltered(formatMhz(initial));
    field()->selectAll();
    // Called directly as well, because textChanged is not sent when the text set above equals what
    // the field already held.
    check();
}

std::optional<std::uint32_t> FrequencyDialog::ask(QWidget *parent, std::uint32_t initial,
                                                  std::uint32_t lower, std::uint32_t upper)
{
    FrequencyDialog dialog(parent ? parent->window() : nullptr, initial, lower, upper);
    dialog.exec();
    return dialog.frequency();
}

std::optional<std::uint32_t> FrequencyDialog::frequency() const
{
    // Without acceptance the typed text is ignored, even if it is a valid frequency.
    if (result() != Accepted)
        return std::nullopt;
    return parseMhz(field()->text());
}

bool FrequencyDialog::fieldKeyPressed(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Up)
        step(+1);
    else if (event->key() == Qt::Key_Down)
        step(-1);
    else
        return false;
    return true;
}

void FrequencyDialog::check()
{
    const std::optional<QString> error = frequencyError(field()->text(), m_lower, m_upper);
    setError(error.value_or(QString()));
    setConfirmable(!error);
}

void FrequencyDialog::step(int direction)
{
    // Signed and wide: a step below zero or past the top of the range must clamp, not wrap.
    const std::int64_t grid = kFrequencyGridKhz;
    // Text that cannot be read steps from the frequency the dialog opened with.
    const std::int64_t from = parseMhz(field()->text()).value_or(m_initial);
    // The division drops the part off the grid. With a grid of 25, Up from 606130 goes to 606125
    // and then 606150.
    std::int64_t to = from / grid * grid + grid * direction;
    if (to < m_lower)
        to = m_lower;
    else if (to > m_upper)
        to = m_upper;
    // Setting the text sends textChanged, so check runs again for the new value.
    field()->setTextUnfiltered(formatMhz(static_cast<std::uint32_t>(to)));
}

} // namespace ktl
