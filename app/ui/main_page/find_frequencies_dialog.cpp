/*
 * Asks how many frequencies to find, within which limits and around what is on the air, and
 * returns the answers as a FillRequest. ask() runs the dialog and, once it is accepted, calls
 * request() to gather the count, the range and the air settings. find() decides whether the dialog
 * may close: it accepts only when the typed TV channels were taken and both range ends are valid,
 * and it leaves the range in m_range for request(). typedRange() serves both the silent check at
 * each edit and the one on Find that shows what is wrong.
 */
#include "find_frequencies_dialog.h"

#include "air_inputs_panel.h"
#include "air_inputs_setting.h"
#include "labels.h"
#include "mhz_text.h"
#include "theme.h"
#include "tv_channels_field.h"
#include "typed_frequency.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace ktl {

namespace {

// Wide enough for the scan's summary on two lines, not a column of words.
constexpr int kWidthInChars = 84;
constexpr int kFrequencyFieldChars = 10;

// The width is ten average characters plus one line height to spare: characters of 7 and a height
// of 16 give at most 86 pixels.
QLineEdit *frequencyField(const QString &name, std::uint32_t kHz, QWidget *parent)
{
    auto *field = new QLineEdit(formatMhz(kHz), parent);
    field->setAccessibleName(name);
    field->setMaximumWidth(field->fontMetrics().averageCharWidth() * kFrequencyFieldChars +
                           field->fontMetrics().height());
    return field;
}

QString mhz(std::uint32_t kHz) { return formatMhz(kHz) + QStringLiteral(" MHz"); }

} // namespace

FindFrequenciesDialog::FindFrequenciesDialog(QWidget *host, std::size_t channels,
                                             const FrequencyRange &common, AirInputsSetting &air,
                                             std::uint32_t spacingKhz)
    : OverlayDialog(host, tr("Find frequencies")), m_common(common), m_setting(air),
      m_spacingKhz(spacingKhz)
{
    QLabel *intro = plainLabel(tr("Clean frequencies for the enabled channels being edited, "
                                  "around the other units' channels and what is already on the "
                                  "air. Nothing is written to a unit until \"Write KTL\"."),
                               card());
    intro->setWordWrap(true);
    setTextColour(intro, QColor::fromRgb(kMutedColour));

    const int total = static_cast<int>(channels);
    QLabel *countCaption = plainLabel(tr("Frequencies to find"), card());
    m_count = new QSpinBox(card());
    m_count->setObjectName(QStringLiteral("count"));
    m_count->setAccessibleName(countCaption->text());
    // With 6 channels the box runs from 1 to 6 and starts at 6, so all of them are asked for
    // unless the user lowers it. The lower bound of 1 keeps the upper one from falling below it.
    m_count->setRange(1, std::max(1, total));
    m_count->setValue(total);
    countCaption->setBuddy(m_count);
    QLabel *of = plainLabel(
        total == 1 ? tr("of 1 enabled channel") : tr("of %1 enabled channels").arg(total), card());
    m_count->setAccessibleDescription(of->text());

    QLabel *fromCaption = plainLabel(tr("From"), card());
    m_from = frequencyField(tr("From (MHz)"), common.lowKhz, card());
    m_from->setObjectName(QStringLiteral("from"));
    fromCaption->setBuddy(m_from);
    QLabel *toCaption = plainLabel(tr("To"), card());
    m_to = frequencyField(tr("To (MHz)"), common.highKhz, card());
    m_to->setObjectName(QStringLiteral("to"));
    toCaption->setBuddy(m_to);
    const QString hint =
        tr("Inside the units' common range %1.").arg(QString::fromStdString(rangeText(common)));
    // The hint is also the description of both fields. A problem replaces it for a while, and the
    // next edit of either field puts it back.
    m_from->setAccessibleDescription(hint);
    m_to->setAccessibleDescription(hint);
    QLabel *rangeHint = plainLabel(hint, card());
    setTextColour(rangeHint, QColor::fromRgb(kMutedColour));

    m_problem = plainLabel(QString(), card());
    m_problem->setObjectName(QStringLiteral("rangeProblem"));
    m_problem->setWordWrap(true);
    setTextColour(m_problem, QColor::fromRgb(kInvalidColour));
    m_problem->hide();

    m_air = new AirInputsPanel(air, card());

    auto *cancel = new QPushButton(tr("Cancel"), card());
    auto *find = new QPushButton(tr("Find"), card());
    // In a dialog an auto-default button becomes the default one when it gets the focus. Turning
    // that off for both keeps Enter from moving to Cancel.
    for (QPushButton *button : {cancel, find}) {
        button->setAccessibleName(button->text());
        button->setAutoDefault(false);
    }
    applyPrimaryStyle(find);
    // Enter in a field finds: nothing reaches a unit before "Write KTL".
    find->setDefault(true);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(find, &QPushButton::clicked, this, &FindFrequenciesDialog::find);

    // Captions in a column of their own; each field with what follows it on its line.
    auto *countLine = new QHBoxLayout;
    countLine->addWidget(m_count);
    countLine->addWidget(of);
    countLine->addStretch(1);
    auto *rangeLine = new QHBoxLayout;
    rangeLine->addWidget(m_from);
    rangeLine->addWidget(plainLabel(tr("MHz"), card()));
    rangeLine->addSpacing(fontMetrics().averageCharWidth() * 2);
    rangeLine->addWidget(toCaption);
    rangeLine->addWidget(m_to);
    rangeLine->addWidget(plainLabel(tr("MHz"), card()));
    rangeLine->addStretch(1);
    auto *fields = new QGridLayout;
    fields->addWidget(countCaption, 0, 0);
    fields->addLayout(countLine, 0, 1);
    fields->addWidget(fromCaption, 1, 0);
    fields->addLayout(rangeLine, 1, 1);
    fields->addWidget(rangeHint, 2, 1);
    fields->setColumnStretch(1, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(find);

    auto *layout = new QVBoxLayout(card());
    layout->addWidget(headingLabel(windowTitle(), card()));
    layout->addWidget(intro);
    layout->addLayout(fields);
    layout->addWidget(m_problem);
    layout->addSpacing(fontMetrics().height() / 2);
    layout->addWidget(m_air);
    layout->addSpacing(fontMetrics().height() / 2);
    layout->addLayout(buttons);
    card()->setMinimumWidth(fontMetrics().averageCharWidth() * kWidthInChars);

    // Runs at each edit of either end: it takes back all that showProblem() changed and gives the
    // air panel the new band. It reads the fields silently, as a half-typed number is no mistake
    // yet, and uses the whole common range until both ends are valid. In a common range of 470000
    // to 694000 kHz, a From of 500000 gives 500000 to 694000, while a From of 5000 gives the whole
    // range. The hint is captured by copy because the lambda outlives the constructor.
    const auto followRange = [this, hint] {
        m_problem->hide();
        for (QLineEdit *field : {m_from, m_to}) {
            setTextColour(field, palette().color(QPalette::Text));
            field->setAccessibleDescription(hint);
        }
        m_air->setScanBand(typedRange(false).value_or(m_common), m_spacingKhz);
    };
    connect(m_from, &QLineEdit::textEdited, this, followRange);
    connect(m_to, &QLineEdit::textEdited, this, followRange);
    // textEdited comes only from the user's typing, not from text set in code, so the first band
    // has to be given here.
    m_air->setScanBand(m_common, m_spacingKhz);
    m_count->setFocus();
}

// Marks one field at a time and shows its problem both below the fields and in the field's
// description. The text is selected, so typing replaces it.
void FindFrequenciesDialog::showProblem(const QString &problem, QLineEdit *field)
{
    m_problem->setText(problem);
    m_problem->show();
    setTextColour(field, QColor::fromRgb(kInvalidColour));
    field->setAccessibleDescription(problem);
    field->setFocus(Qt::OtherFocusReason);
    field->selectAll();
}

// Reads From, then To, and stops at the first problem, so at most one is reported. Both limits
// belong to the common range, and equal ends are accepted as a range of a single frequency. With
// show false no widget is changed, which lets the edit handler call it at each keystroke.
std::optional<FrequencyRange> FindFrequenciesDialog::typedRange(bool show)
{
    std::uint32_t ends[2] = {};
    QLineEdit *fields[2] = {m_from, m_to};
    const QString names[2] = {tr("From"), tr("To")};
    for (int i = 0; i < 2; ++i) {
        const TypedFrequency typed = readTypedFrequency(fields[i]->text().toStdString());
        QString problem;
        // This test must come first: the next one reads the value, which is there only when the
        // text could be read.
        if (!typed.kHz)
            problem = tr("%1: %2.").arg(names[i], QString::fromStdString(typed.message));
        else if (*typed.kHz < m_common.lowKhz || *typed.kHz > m_common.highKhz)
            problem =
                tr("%1: %2 is outside the units' common range %3.")
                    .arg(names[i], mhz(*typed.kHz), QString::fromStdString(rangeText(m_common)));
        if (!problem.isEmpty()) {
            if (show)
                showProblem(problem, fields[i]);
            return std::nullopt;
        }
        ends[i] = *typed.kHz;
    }
    // Each end can be valid alone and the pair still wrong: From 600000 with To 500000 is refused,
    // and From is the field marked.
    if (ends[0] > ends[1]) {
        if (show)
            showProblem(tr("From %1 is above To %2.").arg(mhz(ends[0]), mhz(ends[1])), m_from);
        return std::nullopt;
    }
    return FrequencyRange{ends[0], ends[1]};
}

// The TV channels are dealt with first, and a failure there returns before the range is read, so
// the user is led to one field at a time. In either failure the dialog stays open with what was
// typed.
void FindFrequenciesDialog::find()
{
    // TV channels typed and not yet taken count, or say why they cannot.
    if (!m_air->tvChannels()->applyTyped()) {
        m_air->tvChannels()->edit()->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Assigned even when it fails, so a range from an earlier press cannot remain.
    m_range = typedRange(true);
    if (m_range)
        accept();
}

// Meant for after the dialog was accepted, since only find() fills m_range. The air context is
// asked for with the same spacing that the scan band was given, and it is read at this moment
// rather than when the dialog opened.
FillRequest FindFrequenciesDialog::request() const
{
    FillRequest request;
    request.count = static_cast<std::size_t>(m_count->value());
    request.range = m_range;
    const AirContext &air = m_setting.context(m_spacingKhz);
    request.excluded = air.excluded;
    request.tv = air.tv;
    request.scanned = air.scanned;
    request.otherKhz = m_setting.otherKhz();
    return request;
}

std::optional<FillRequest> FindFrequenciesDialog::ask(QWidget *context, std::size_t channels,
                                                      const FrequencyRange &common,
                                                      AirInputsSetting &air,
                                                      std::uint32_t spacingKhz)
{
    // On the heap and guarded: the window behind it may go away while the dialog is open.
    QPointer<FindFrequenciesDialog> dialog = new FindFrequenciesDialog(
        context ? context->window() : nullptr, channels, common, air, spacingKhz);
    std::optional<FillRequest> chosen;
    // The pointer is tested after exec() returns, as the dialog may have been destroyed with its
    // host by then. The request is taken before the delete because it reads the dialog's widgets.
    if (dialog->exec() == QDialog::Accepted && dialog)
        chosen = dialog->request();
    // Deleting null does nothing, so this also holds when the dialog is already gone. The caller
    // gets an empty result in that case, as on Cancel.
    delete dialog.data();
    return chosen;
}

} // namespace ktl
