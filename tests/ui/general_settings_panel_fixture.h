// The general settings panel over the option library: its rows found by caption, the colour each
// shows, their places in the grid, and one change per row that makes it differ.
#pragma once

#include "general_settings_panel.h"
#include "setting_dropdown.h"
#include "setting_row.h"
#include "setting_switch.h"
#include "settings_editor_fixture.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <utility>
#include <vector>

namespace ktl::test {

// One row as the user sees it, to compare a refreshed panel with a freshly built one.
struct RowView {
    QString caption;
    // The cell in the panel's grid, counted from 0; -1 when the row is not in the grid.
    int line;
    int column;
    // Filled for drop-downs only: their labels in order.
    QStringList entries;
    // The current label or the field's text; empty for a switch.
    QString shown;
    // Set for switches only, as are the thumb colours; other rows keep false and an invalid
    // QColor.
    bool on;
    QColor colour;
    QColor offThumb;
    bool invalidLine;

    // Compares all members, so a new one takes part at once, but viewOf() must fill it for the
    // comparison to mean anything.
    bool operator==(const RowView &) const = default;
};

// GoogleTest finds this by its name and the argument's namespace; without it a failed comparison
// would print the raw bytes of the struct.
inline void PrintTo(const RowView &v, std::ostream *out)
{
    *out << v.caption.toStdString() << " @" << v.line << "," << v.column << " ["
         << v.entries.join(", ").toStdString() << "] '" << v.shown.toStdString() << "' on " << v.on
         << " " << v.colour.name().toStdString() << "/" << v.offThumb.name().toStdString()
         << " invalid line " << v.invalidLine;
}

// A change that makes one row's value differ from the sample settings and the defaults.
struct Difference {
    // Also the lookup key: row() searches for "setting-" followed by this text.
    QString caption;
    std::function<void(WorkingSettings &)> change;
};

// The order here is the expected order of the rows, since allCaptions() is derived from it. Each
// value must differ from both the sample settings and the defaults; the delay, for instance, is
// 250 against the sample's 120. Otherwise its row would stay cyan in one of the two comparisons.
inline const std::vector<Difference> &differences()
{
    static const std::vector<Difference> all = {
        {"Voice Prompts", [](WorkingSettings &w) { w.voicePromptsEnable = "Off"; }},
        {"Boot Announce", [](WorkingSettings &w) { w.bootAnnounce = false; }},
        {"Gain Boost", [](WorkingSettings &w) { w.gainBoost = true; }},
        {"Delay (ms)", [](WorkingSettings &w) { w.delayMs = 250; }},
        {"Headphone Mode", [](WorkingSettings &w) { w.hphMode = "Mono"; }},
        {"LED", [](WorkingSettings &w) { w.led = "Dim"; }},
        {"Squelch", [](WorkingSettings &w) { w.squelch = "HIGH"; }},
        {"A/B Button", [](WorkingSettings &w) { w.abButton = "Mute"; }},
        {"* Button", [](WorkingSettings &w) { w.starButton = "Volume"; }},
        {"RF Mode", [](WorkingSettings &w) { w.rfMode = "DIGITAL"; }},
        {"Compander", [](WorkingSettings &w) { w.compander = "Off"; }},
        {"Battery Type", [](WorkingSettings &w) { w.batteryType = "Alkaline"; }},
        {"Encryption (hex)", [](WorkingSettings &w) { w.encryption = "FFFFFF"; }},
        {"Bass Boost", [](WorkingSettings &w) { w.audioEq = "BOOST_HIGH"; }},
    };
    return all;
}

inline QStringList allCaptions()
{
    QStringList captions;
    for (const Difference &d : differences())
        captions.append(d.caption);
    return captions;
}

class GeneralSettingsPanelTest : public SettingsEditorTest {
protected:
    void SetUp() override
    {
        // The base goes first, because makePanel() takes the editor and the roster from the
        // controller.
        SettingsEditorTest::SetUp();
        makePanel();
    }
    // The panel works on the controller's editor and roster, so it has to go before the controller
    // does.
    void destroyWidgets() override { panel.reset(); }

    void makePanel()
    {
        // The callback holds a plain pointer to the controller. After the controller is replaced,
        // a new panel is needed, with the old one destroyed first.
        panel = std::make_unique<GeneralSettingsPanel>(
            controller->editor(), controller->roster(),
            [c = controller.get()] { return c->settingOptions(); });
        // One column, so the reading order is the order of the rows.
        panel->resize(280, 900);
        panel->show();
    }

    void activate()
    {
        // Keyboard focus needs an active window. A failed wait ends only this function, not the
        // calling test.
        panel->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(panel.get()));
    }
    SettingRow *row(const QString &caption) const
    {
        // ASSERT macros need a void function, so a missing row is reported here and null is
        // returned.
        auto *found = panel->findChild<SettingRow *>("setting-" + caption);
        EXPECT_NE(found, nullptr) << caption.toStdString();
        return found;
    }
    template <typename T> T *editor(const QString &caption) const
    {
        // The cast checks the editor's real type, so a row with another kind of editor fails here.
        T *found = qobject_cast<T *>(row(caption)->editor());
        EXPECT_NE(found, nullptr) << caption.toStdString();
        return found;
    }
    QLineEdit *field(const QString &caption) const
    {
        // Null for an editor without such a child; the test of the row order relies on that to
        // fall back to the editor itself.
        return row(caption)->editor()->findChild<QLineEdit *>("field");
    }
    bool invalidLineShown(const QString &caption) const
    {
        // Asks whether the line itself was hidden, whatever the state of its parents. Only for
        // rows with a text field, as the label must exist.
        return !row(caption)->editor()->findChild<QLabel *>("line")->isHidden();
    }

    // The colour that says equal or different: a drop-down's or field's text, a switch's "on".
    QColor colourOf(const QString &caption) const
    {
        // Tries the switch, then the drop-down, and takes the rest for text fields. The Active
        // colours are named explicitly, so the result does not depend on whether the window is
        // active.
        QWidget *e = row(caption)->editor();
        if (auto *toggle = qobject_cast<SettingSwitch *>(e))
            return toggle->onColour();
        if (qobject_cast<SettingDropdown *>(e))
            return e->palette().color(QPalette::Active, QPalette::Text);
        return field(caption)->palette().color(QPalette::Active, QPalette::Text);
    }

    static std::pair<int, int> cellOf(const GeneralSettingsPanel &p, QWidget *row)
    {
        auto *grid = qobject_cast<QGridLayout *>(p.layout());
        int line = -1, column = -1, spanLines = 0, spanColumns = 0;
        const int index = grid->indexOf(row);
        // A row outside the grid has index -1 and keeps the position -1, -1.
        if (index >= 0)
            grid->getItemPosition(index, &line, &column, &spanLines, &spanColumns);
        return {line, column};
    }

    // The captions of the shown rows in reading order: left to right, then the next line.
    QStringList shownCaptions() const
    {
        // The map sorts by line and then column, so (0, 1) comes before (1, 0) whatever order
        // findChildren gives. Two rows in one cell would overwrite each other, and the missing
        // caption would make the comparison fail.
        std::map<std::pair<int, int>, QString> byCell;
        for (SettingRow *r : panel->findChildren<SettingRow *>())
            if (r->isVisibleTo(panel.get()))
                byCell[cellOf(*panel, r)] = r->caption()->text();
        QStringList captions;
        for (const auto &[cell, caption] : byCell)
            captions.append(caption);
        return captions;
    }

    static std::vector<RowView> viewOf(const GeneralSettingsPanel &p)
    {
        // Rows stay in the order of findChildren, so two equal views also hold their rows in the
        // same order.
        std::vector<RowView> view;
        for (SettingRow *r : p.findChildren<SettingRow *>()) {
            if (!r->isVisibleTo(&p))
                continue;
            const auto [line, column] = cellOf(p, r);
            // Starts with everything that depends on the editor empty; the branches below fill in
            // only what their kind of editor has.
            RowView v{r->caption()->text(), line, column, {}, {}, false, {}, {}, false};
            if (auto *d = qobject_cast<SettingDropdown *>(r->editor())) {
                for (int i = 0; i < d->count(); ++i)
                    v.entries.append(d->itemText(i));
                v.shown = d->currentText();
                v.colour = d->palette().color(QPalette::Active, QPalette::Text);
            } else if (auto *s = qobject_cast<SettingSwitch *>(r->editor())) {
                v.on = s->isChecked();
                v.colour = s->onColour();
                v.offThumb = s->offThumbColour();
            } else {
                auto *edit = r->editor()->findChild<QLineEdit *>("field");
                v.shown = edit->text();
                v.colour = edit->palette().color(QPalette::Active, QPalette::Text);
                v.invalidLine = !r->editor()->findChild<QLabel *>("line")->isHidden();
            }
            view.push_back(v);
        }
        return view;
    }

    // Replaces the working settings as a preset would: the reference's values with changes.
    void applyOverReference(const std::function<void(WorkingSettings &)> &change)
    {
        const UnitSettings reference = controller->roster().referenceSettings();
        controller->editor().applyPreset([&](WorkingSettings &w) {
            // Everything is overwritten except the choice of including the RF mode, which is read
            // from the old settings before the assignment.
            w = WorkingSettings::fromUnitSettings(reference, w.includeRfMode);
            change(w);
            return std::vector<std::string>{};
        });
    }

    std::string errorOf(const std::string &label) const
    {
        // Errors are filed under a shorter label than the caption: "Delay" for "Delay (ms)",
        // "Encryption" for "Encryption (hex)". An empty result means no error.
        for (const auto &[l, message] : controller->editor().fieldErrors())
            if (l == label)
                return message;
        return {};
    }

    std::unique_ptr<GeneralSettingsPanel> panel;
};

} // namespace ktl::test
