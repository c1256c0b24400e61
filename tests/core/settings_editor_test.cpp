// The settings editor: which changes announce themselves, which end the automatic first load,
// and what a load resets.
#include "sample_settings.h"
#include "settings_editor.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace ktl;
using namespace ktl::test;

using Keys = std::vector<std::string>;

// Each case runs on a fresh editor and is judged by three separate observations: the changed
// signal, the edited signal and the revision. The two signals are independent. A field error emits
// changed without edited, a load emits edited without changed, and the last two cases emit neither
// yet still advance the revision.
TEST(SettingsEditor, CommandsAnnounceAndEndTheAutoLoadSilentChangesDoNot)
{
    struct Case {
        const char *what;
        std::function<void(SettingsEditor &)> act;
        bool announces;
        bool edits;
    } cases[] = {
        {"update", [](SettingsEditor &e) { e.update([](WorkingSettings &w) { w.led = "x"; }); },
         true, true},
        {"preset", [](SettingsEditor &e) { e.applyPreset([](auto &) { return Keys{}; }); }, true,
         true},
        {"rename", [](SettingsEditor &e) { e.editName("New"); }, true, true},
        {"field error", [](SettingsEditor &e) { e.setFieldError("Delay", "bad"); }, true, false},
        {"load", [](SettingsEditor &e) { e.loadWorking(sampleSettings()); }, false, true},
        {"drop rename", [](SettingsEditor &e) { e.dropNameEdit(); }, false, false},
        {"name to send", [](SettingsEditor &e) { e.setWorkingName("Sent"); }, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SettingsEditor editor(factorySettings(), true);
        // The typed name gives "drop rename" something to drop; without it that call would change
        // nothing and the revision check would fail. It comes before the spies so that its own
        // signals are not counted.
        editor.editName("Typed");
        QSignalSpy changed(&editor, &SettingsEditor::changed);
        QSignalSpy edited(&editor, &SettingsEditor::edited);
        const auto revision = editor.revision();
        c.act(editor);
        EXPECT_EQ(changed.count(), c.announces ? 1 : 0);
        EXPECT_EQ(edited.count(), c.edits ? 1 : 0);
        EXPECT_GT(editor.revision(), revision); // every one of them changed something
    }
}

TEST(SettingsEditor, ALoadReplacesTheCopyAndLeavesRfModeOutUnlessShown)
{
    for (const bool showRfMode : {true, false}) {
        SCOPED_TRACE(showRfMode);
        SettingsEditor editor(factorySettings(), showRfMode);
        EXPECT_TRUE(editor.working().includeRfMode); // the defaults are compared in full
        editor.editName("Typed");
        editor.setFieldError("Delay", "bad");
        editor.loadWorking(sampleSettings("Loaded"));
        // The expected copy is built with the same showRfMode, so the loaded copy must carry the
        // flag the editor was constructed with, not the true that its defaults start with.
        EXPECT_EQ(editor.working(),
                  WorkingSettings::fromUnitSettings(sampleSettings("Loaded"), showRfMode));
        EXPECT_FALSE(editor.nameEdit());
        EXPECT_TRUE(editor.fieldErrors().empty());
        EXPECT_EQ(editor.generation(), 1);
    }
}

TEST(SettingsEditor, UnchangedValuesCountAsNoChange)
{
    SettingsEditor editor(factorySettings(), true);
    const auto revision = editor.revision();
    // Nothing was typed, the name equals the current one and no Delay error exists, so all three
    // calls leave the revision alone.
    EXPECT_FALSE(editor.dropNameEdit());
    editor.setWorkingName(editor.working().name);
    editor.setFieldError("Delay", std::nullopt);
    EXPECT_EQ(editor.revision(), revision);
}
