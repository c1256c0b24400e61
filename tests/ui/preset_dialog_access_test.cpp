// The preset dialog used by mouse, keyboard and assistive technology alike: choosing an entry
// again, an entry toggled through its accessible action, and the name set through the field's
// editable-text interface.
#include "preset_dialog_fixture.h"

#include "text_length_limit.h"

namespace ktl::test {
namespace {

// One way of choosing a list entry.
struct ChoosingWay {
    const char *what;
    // Takes the same index as entry(), including the PresetList constants for the built-in and new
    // entries.
    std::function<void(int)> choose;
};

// Adds to the dialog fixture the three ways of choosing an entry, so that one test body can run
// with each of them, and access to the name field as assistive technology sees it.
class PresetAccessTest : public PresetDialogTest {
protected:
    std::vector<ChoosingWay> choosingWays()
    {
        return {
            {"click", [this](int index) { choose(index); }},
            {"Space",
             [this](int index) {
                 // Focus moves to the entry first, as it would for someone working by keyboard;
                 // Space then chooses it.
                 entry(index)->setFocus();
                 QTest::keyClick(entry(index), Qt::Key_Space);
             }},
            {"assistive technology",
             [this](int index) { toggleByAssistiveTechnology(entry(index)); }},
        };
    }

    // Null when the field offers no such interface, so a test should assert on it before use.
    QAccessibleEditableTextInterface *editableName() const
    {
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(field());
        return accessible ? accessible->editableTextInterface() : nullptr;
    }

    std::vector<std::string> namesInFile() const
    {
        std::vector<std::string> names;
        // A file that cannot be opened gives an empty list here, the same as a file without
        // presets.
        for (const Preset &preset : presetsInFile().value_or(std::vector<Preset>{}))
            names.push_back(preset.name);
        return names;
    }
};

TEST_F(PresetAccessTest, EveryWayOfChoosingAnEntrySetsTheSameState)
{
    loadPresets({"Show A", "Show B"});
    // The steps run in order on one dialog, so each starts from what the last one left. The
    // built-in preset can only be recalled, and a new preset cannot be stored until it has a name.
    const struct {
        int entry;
        QString name, label;
        bool fieldEnabled, canDelete, canRecall, canStore;
    } steps[] = {
        {0, "Show A", "Preset Name", true, true, true, true},
        {PresetList::kBuiltInEntry, "factory_defaults", "New Preset Name", false, false, true,
         false},
        {1, "Show B", "Preset Name", true, true, true, true},
        {PresetList::kNewPresetEntry, "", "New Preset Name", true, false, false, false},
    };
    for (const ChoosingWay &way : choosingWays()) {
        SCOPED_TRACE(way.what);
        open();
        for (const auto &step : steps) {
            SCOPED_TRACE(step.entry);
            way.choose(step.entry);
            EXPECT_TRUE(entry(step.entry)->isChecked());
            EXPECT_EQ(dialog->selectedEntry(), step.entry);
            EXPECT_EQ(field()->text(), step.name);
            EXPECT_EQ(labelText("nameLabel"), step.label);
            EXPECT_EQ(field()->isEnabled(), step.fieldEnabled);
            EXPECT_EQ(button("delete")->isEnabled(), step.canDelete);
            EXPECT_EQ(button("recall")->isEnabled(), step.canRecall);
            EXPECT_EQ(button("store")->isEnabled(), step.canStore);
        }
        // The next way starts with a fresh dialog. open() only overwrites the pointer, so without
        // this the old dialog would stay alive on the host window.
        delete dialog.data();
    }
}

TEST_F(PresetAccessTest, ChoosingTheChosenEntryAgainKeepsTheTypedName)
{
    loadPresets({"Show A"});
    const struct {
        const char *what;
        int entry;
        QString label;
    } cases[] = {
        {"New Preset", PresetList::kNewPresetEntry, "New Preset Name"},
        {"stored preset", 0, "Preset Name"},
    };
    for (const auto &c : cases) {
        for (const ChoosingWay &way : choosingWays()) {
            SCOPED_TRACE(std::string(c.what) + ", " + way.what);
            open();
            choose(c.entry);
            typeName("Gig 2");
            // The entry is already chosen, so this must change nothing: a reset would put "Show A"
            // or an empty text in place of "Gig 2".
            way.choose(c.entry);
            EXPECT_EQ(dialog->selectedEntry(), c.entry);
            EXPECT_TRUE(entry(c.entry)->isChecked());
            EXPECT_EQ(field()->text(), "Gig 2");
            EXPECT_EQ(labelText("nameLabel"), c.label);
            EXPECT_TRUE(button("store")->isEnabled());
            delete dialog.data();
        }
    }
}

TEST_F(PresetAccessTest, NewPresetToggledByAssistiveTechnologyStoresANewPreset)
{
    open();
    typeName("A");
    click(button("store"));
    // Storing moved the choice to the stored preset, so the toggle below is a real change back to
    // the new entry.
    ASSERT_EQ(dialog->selectedEntry(), 0);

    toggleByAssistiveTechnology(entry(PresetList::kNewPresetEntry));
    EXPECT_EQ(dialog->selectedEntry(), PresetList::kNewPresetEntry);
    EXPECT_EQ(field()->text(), "");
    EXPECT_EQ(labelText("nameLabel"), "New Preset Name");
    EXPECT_FALSE(button("delete")->isEnabled());

    typeName("B");
    click(button("store"));
    ASSERT_TRUE(waitForSaves());
    // Both names in the file show that the second store added a preset and did not overwrite "A".
    EXPECT_EQ(namesInFile(), (std::vector<std::string>{"A", "B"}));
}

TEST_F(PresetAccessTest, NameSetByAssistiveTechnologyActsAsTyped)
{
    open();
    ASSERT_NE(editableName(), nullptr);
    const QString sixty(60, QLatin1Char('a'));
    // The first case edits nothing and so checks the starting state. The others run on the same
    // dialog, each replacing the whole text. Blanks stay in the field as entered, while the
    // reserved name is recognised despite a leading blank and different case. A text over the
    // limit is cut to 64 characters without an error.
    const struct {
        const char *what;
        std::function<void()> edit;
        QString text, error;
        bool canStore;
    } cases[] = {
        {"a name", [] {}, "", "", false},
        {"a name with blanks",
         [this] { setTextByAssistiveTechnology(field(), QStringLiteral("  Show B ")); },
         "  Show B ", "", true},
        {"the built-in name",
         [this] { setTextByAssistiveTechnology(field(), QStringLiteral(" Factory_Defaults")); },
         " Factory_Defaults", "This name is reserved for the built-in preset", false},
        {"a text over the limit",
         [this] { setTextByAssistiveTechnology(field(), QString(70, QLatin1Char('x'))); },
         QString(64, QLatin1Char('x')), "", true},
        {"an insertion at the limit",
         [&] {
             setTextByAssistiveTechnology(field(), sixty);
             // 60 characters leave room for four more, so of the seven inserted only "bcde" stays.
             editableName()->insertText(60, QStringLiteral("bcdefgh"));
         },
         sixty + "bcde", "", true},
        {"a deletion",
         [this] {
             setTextByAssistiveTechnology(field(), QStringLiteral("Show C"));
             // The end offset is exclusive: 0 to 5 covers "Show " with its blank and leaves "C".
             editableName()->deleteText(0, 5);
         },
         "C", "", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        c.edit();
        EXPECT_EQ(field()->text(), c.text);
        EXPECT_EQ(labelText("nameCounter"),
                  QStringLiteral("%1/64").arg(TextLengthLimit::characterCount(c.text)));
        EXPECT_EQ(labelText("nameError"), c.error);
        EXPECT_EQ(button("store")->isEnabled(), c.canStore);
    }

    // Stored through the button's own accessible action, which clicks it a moment later.
    setTextByAssistiveTechnology(field(), QStringLiteral("  Show B "));
    QAccessibleInterface *store = QAccessible::queryAccessibleInterface(button("store"));
    ASSERT_TRUE(store && store->actionInterface());
    store->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // The press takes effect later, so waiting for saves alone could return before one had begun.
    // The preset has to appear in the library first.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !presets->presets().empty(); }, kWaitMs));
    ASSERT_TRUE(waitForSaves());
    // The blanks around the name are gone once it is stored.
    EXPECT_EQ(namesInFile(), std::vector<std::string>{"Show B"});

    // The field cannot be typed into while the built-in preset is chosen, nor set otherwise.
    choose(PresetList::kBuiltInEntry);
    // The accessible interface could bypass the keyboard, so the disabled field has to refuse this
    // text as well.
    setTextByAssistiveTechnology(field(), QStringLiteral("Show D"));
    EXPECT_EQ(field()->text(), "factory_defaults");
    EXPECT_FALSE(button("store")->isEnabled());
}

} // namespace
} // namespace ktl::test
