/*
 * Shows the connected units and the state of the working copy as a strip of sections, and passes
 * the user's choices on. The constructor builds every section before the first refresh(), because
 * the refresh methods use the widgets without testing for null. From then on data goes one way:
 * refresh() fills the widgets from the roster, the editor and the controller, while choosing a
 * unit, renaming or loading goes to the controller and leaves the widgets to the next refresh.
 * Sections that do not apply are hidden, not removed.
 */
#include "connection_panel.h"

#include "app_controller.h"
#include "field_checks.h"
#include "flow_layout.h"
#include "indicator_dot.h"
#include "labels.h"
#include "name_button.h"
#include "page_dropdown.h"
#include "panel_section.h"
#include "read_button_handler.h"
#include "refresh_gate.h"
#include "theme.h"
#include "unit_name_dialog.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace ktl {

namespace {

constexpr int kSectionSpacingInChars = 4;

QString qs(const std::string &text) { return QString::fromStdString(text); }

} // namespace

ConnectionPanel::ConnectionPanel(const UnitRoster &roster, const SettingsEditor &editor,
                                 AppController &controller, QWidget *parent)
    : QWidget(parent), m_roster(roster), m_editor(editor), m_controller(controller)
{
    // The gap grows with the font: an average character of 7 pixels gives 28 between sections.
    const int spacing = fontMetrics().averageCharWidth() * kSectionSpacingInChars;
    auto *layout = new FlowLayout(this, spacing, fontMetrics().height());
    layout->setContentsMargins(0, 0, 0, 0);
    buildUnitSection();
    buildNameSection();
    buildSerialSection();
    buildConnectionSection();
    buildComparedSection();
    buildWorkingCopySection();
    // The order of this list is the order on the strip, whatever order the sections were built in.
    for (PanelSection *section : {m_unitSection, m_nameSection, m_serialSection,
                                  m_connectionSection, m_comparedSection, m_workingCopySection})
        layout->addWidget(section);

    // The controller itself is not watched. What refresh() reads from it must therefore change
    // together with the roster or the editor, or the strip would go on showing the old text.
    new RefreshGate(
        {&m_roster, &m_editor}, [this] { refresh(); }, this);
    refresh();
}

void ConnectionPanel::buildUnitSection()
{
    m_unitSection = new PanelSection(tr("Unit"), this);
    m_unitSection->setObjectName("unitSection");
    m_unitSelector = new PageDropdown(tr("Unit"));
    m_unitSelector->setObjectName("unitSelector");
    makeValueFont(m_unitSelector);
    // activated, not currentIndexChanged: only the user's choice selects, never a refresh.
    connect(m_unitSelector, &QComboBox::activated, this, &ConnectionPanel::onUnitChosen);
    m_unitSection->addContent(m_unitSelector);
}

// Puts two widgets in one section, a button for a name that can be edited and a muted label for
// when there is none; refreshName() shows exactly one of them.
void ConnectionPanel::buildNameSection()
{
    m_nameSection = new PanelSection(tr("Name"), this);
    m_nameSection->setObjectName("nameSection");
    m_nameButton = new NameButton;
    m_nameButton->setObjectName("nameButton");
    makeValueFont(m_nameButton);
    connect(m_nameButton, &NameButton::clicked, this, &ConnectionPanel::rename);
    m_namePlaceholder = plainLabel();
    m_namePlaceholder->setObjectName("namePlaceholder");
    makeValueFont(m_namePlaceholder);
    setTextColour(m_namePlaceholder, QColor::fromRgb(kMutedColour));
    m_nameSection->addContent(m_nameButton);
    m_nameSection->addContent(m_namePlaceholder);
}

void ConnectionPanel::buildSerialSection()
{
    m_serialSection = new PanelSection(tr("Serial"), this);
    m_serialSection->setObjectName("serialSection");
    m_serialValue = plainLabel();
    m_serialValue->setObjectName("serialValue");
    makeValueFont(m_serialValue);
    m_serialSection->addContent(m_serialValue);
}

void ConnectionPanel::buildConnectionSection()
{
    m_connectionSection = new PanelSection(tr("KTL Connection"), this);
    m_connectionSection->setObjectName("connectionSection");
    m_connectionDot = new IndicatorDot;
    m_connectionDot->setObjectName("connectionDot");
    m_connectionText = plainLabel();
    m_connectionText->setObjectName("connectionText");
    makeValueFont(m_connectionText);
    m_connectionSection->addContent(m_connectionDot);
    m_connectionSection->addContent(m_connectionText);
}

// The text is fixed, so no pointer to the label is kept. Only the section is shown or hidden
// later.
void ConnectionPanel::buildComparedSection()
{
    m_comparedSection = new PanelSection(tr("Compared with"), this);
    m_comparedSection->setObjectName("comparedSection");
    QLabel *value = plainLabel(tr("Factory defaults"));
    value->setObjectName("comparedValue");
    makeValueFont(value);
    setTextColour(value, QColor::fromRgb(kMutedColour));
    m_comparedSection->addContent(value);
}

void ConnectionPanel::buildWorkingCopySection()
{
    m_workingCopySection = new PanelSection(tr("Editing"), this);
    m_workingCopySection->setObjectName("workingCopySection");
    m_workingCopyText = plainLabel();
    m_workingCopyText->setObjectName("workingCopyText");
    makeValueFont(m_workingCopyText);
    m_loadButton = new QPushButton;
    m_loadButton->setObjectName("loadUnitButton");
    m_loadButton->setAutoDefault(false);
    m_loadButton->setToolTip(tr("Load the selected unit's own settings into the working copy"));
    // Queued: the question that may come must not run its loop inside the press.
    connect(m_loadButton, &QPushButton::clicked, this, &ConnectionPanel::loadSelectedUnit,
            Qt::QueuedConnection);
    m_workingCopySection->addContent(m_workingCopyText);
    m_workingCopySection->addContent(m_loadButton);
}

// The unit selector is refreshed before the working copy, so its section is already shown or
// hidden when the load button may hand the focus to it.
void ConnectionPanel::refresh()
{
    refreshUnitSelector();
    refreshName();
    refreshSerial();
    refreshConnection();
    refreshWorkingCopy();
    m_comparedSection->setVisible(!m_roster.hasUnitSettings());
}

// Updates the text and the button separately: an empty text hides the whole section, while the
// button follows otherUnitToLoad(). Setting only what differs keeps a refresh without news from
// touching the widgets.
void ConnectionPanel::refreshWorkingCopy()
{
    const QString text = qs(m_controller.workingCopyText());
    m_workingCopySection->setVisible(!text.isEmpty());
    if (m_workingCopyText->text() != text) {
        m_workingCopyText->setText(text);
        m_workingCopyText->setAccessibleName(text);
    }
    const std::optional<std::string> other = m_controller.otherUnitToLoad();
    // Without a unit to load the old label is left in place, as the button is hidden below.
    if (other) {
        const QString label = tr("Load %1's settings").arg(qs(m_roster.displayName(*other)));
        // The accessible name holds the plain label and is what a new label is compared with. The
        // button's text would not do: for a unit called "A & B" it reads "Load A && B's settings"
        // and would differ at every refresh.
        if (m_loadButton->accessibleName() != label) {
            // A unit's name is shown as it is: an "&" in it is drawn, never taken as a shortcut.
            m_loadButton->setText(QString(label).replace(QLatin1Char('&'), QLatin1String("&&")));
            m_loadButton->setAccessibleName(label);
        }
    }
    // isVisibleTo() tells whether the button would show if the panel did, so the test does not
    // depend on the window being open.
    if (m_loadButton->isVisibleTo(this) != other.has_value()) {
        // The focus stays in the strip when the button it was on goes.
        if (!other && m_loadButton->hasFocus())
            m_unitSelector->setFocus(Qt::OtherFocusReason);
        m_loadButton->setVisible(other.has_value());
    }
}

void ConnectionPanel::loadSelectedUnit()
{
    // The unit may have changed since the press was queued; what is selected now is loaded.
    if (m_controller.otherUnitToLoad())
        handleReadButton(this, m_controller);
}

// Numbers the units from 1 in the roster's sorted order and puts the entry for all units last. A
// second unit named "Stage" becomes "KTL 2. Stage" with its uuid as the key. The number is only
// for display; selection goes by the key, since a unit's place can change.
std::vector<ConnectionPanel::Entry> ConnectionPanel::selectorEntries() const
{
    std::vector<Entry> entries;
    const std::vector<const UnitInfo *> units = m_roster.sortedUnits();
    for (std::size_t i = 0; i < units.size(); ++i) {
        const UnitInfo &unit = *units[i];
        // A unit without a name is listed by its uuid, as everywhere else.
        const bool named = unit.settings && !unit.settings->name.empty();
        const QString label = named ? qs(unit.settings->name) : qs(unit.uuid);
        entries.emplace_back(QStringLiteral("KTL %1. %2").arg(QString::number(i + 1), label),
                             qs(unit.uuid));
    }
    entries.emplace_back(tr("All %1 units").arg(m_roster.units().size()),
                         QString::fromLatin1(kAllUnitsKey));
    return entries;
}

// Rebuilds the list only when its keys or their order changed, and otherwise corrects single texts
// in place. The choice is offered from two units up, but the list is kept current even while the
// section is hidden.
void ConnectionPanel::refreshUnitSelector()
{
    m_unitSection->setVisible(m_roster.units().size() >= 2);
    const std::vector<Entry> entries = selectorEntries();
    // The counts are compared first, and the loop stops at the first difference, so entries[i] is
    // never read past its end. Items A and all against entries A, B and all are 2 against 3, which
    // leads straight to a rebuild.
    bool sameKeys = static_cast<int>(entries.size()) == m_unitSelector->count();
    for (int i = 0; sameKeys && i < m_unitSelector->count(); ++i)
        sameKeys = m_unitSelector->itemData(i).toString() == entries[i].second;
    if (sameKeys) {
        // Same units: only a name may have arrived or changed.
        for (int i = 0; i < m_unitSelector->count(); ++i)
            if (m_unitSelector->itemText(i) != entries[i].first)
                m_unitSelector->setItemText(i, entries[i].first);
    } else {
        // Clearing and refilling moves the current index, so the roster's selection is put back
        // afterwards.
        m_unitSelector->clear();
        for (const auto &[text, key] : entries)
            m_unitSelector->addItem(text, key);
    }
    const std::optional<std::string> &key = m_roster.selectedKey();
    // No selected key, or a key without an entry, gives -1, which leaves the dropdown without a
    // current item.
    const int index = key ? m_unitSelector->findData(qs(*key)) : -1;
    if (m_unitSelector->currentIndex() != index)
        m_unitSelector->setCurrentIndex(index);
}

// A name can be edited only for a single unit whose settings are known. With all units the
// placeholder says that each keeps its own name, and in the remaining case it is a dash.
void ConnectionPanel::refreshName()
{
    const bool allUnits = m_roster.isAllUnits();
    const bool editable = !allUnits && m_roster.hasUnitSettings();
    if (editable) {
        m_nameButton->setName(qs(m_controller.effectiveName()));
        // The colour goes by whether the editor holds a name edit; the two names are not compared
        // here.
        setTextColour(m_nameButton,
                      QColor::fromRgb(m_editor.nameEdit() ? kDifferentColour : kEqualColour));
    } else {
        m_namePlaceholder->setText(allUnits ? tr("(each unit keeps its own)")
                                            : QStringLiteral("-"));
    }
    m_nameButton->setVisible(editable);
    m_namePlaceholder->setVisible(!editable);
}

void ConnectionPanel::refreshSerial()
{
    m_serialSection->setVisible(!m_roster.isAllUnits());
    const UnitInfo *unit = m_roster.selectedUnit();
    if (unit && unit->settings) {
        m_serialValue->setText(QString::number(unit->settings->serial));
        // The label is reused, so the normal colour has to be set again after a muted dash.
        setTextColour(m_serialValue, palette().color(QPalette::WindowText));
    } else {
        m_serialValue->setText(QStringLiteral("-"));
        setTextColour(m_serialValue, QColor::fromRgb(kMutedColour));
    }
}

// The dot knows two states and the text three: no unit is "Disconnected", one is "Connected", and
// three give "3 connected".
void ConnectionPanel::refreshConnection()
{
    const std::size_t n = m_roster.units().size();
    m_connectionDot->setColour(QColor::fromRgb(n > 0 ? kDifferentColour : kInvalidColour));
    if (n == 0)
        m_connectionText->setText(tr("Disconnected"));
    else if (n == 1)
        m_connectionText->setText(tr("Connected"));
    else
        m_connectionText->setText(tr("%1 connected").arg(n));
}

void ConnectionPanel::onUnitChosen(int index)
{
    const QString key = m_unitSelector->itemData(index).toString();
    // An index without an item yields an empty string and selects nothing.
    if (!key.isEmpty())
        m_controller.selectUnit(key.toStdString());
}

void ConnectionPanel::rename()
{
    // A copy, because the roster's selection can change while the dialog is open and the old key
    // is needed for the comparison afterwards.
    const std::optional<std::string> keyBefore = m_roster.selectedKey();
    QPointer<ConnectionPanel> alive(this);
    const std::string uuid = keyBefore.value_or("");
    // The check asks the roster for its units each time it runs, so a unit that arrives during the
    // dialog is counted too. It captures the roster and the uuid rather than the panel.
    const std::optional<QString> name = UnitNameDialog::ask(
        this, qs(m_controller.effectiveName()), [&roster = m_roster, uuid](const std::string &n) {
            return unitNameProblem(n, uuid, roster.sortedUnits());
        });
    // Units come and go while the dialog is open; a name typed for one unit never goes to
    // another.
    if (!alive || !name || m_roster.selectedKey() != keyBefore || !m_roster.hasUnitSettings())
        return;
    m_controller.setName(name->toStdString());
}

} // namespace ktl
