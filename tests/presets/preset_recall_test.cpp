/*
 * Recalls presets into the settings editor of an AppController and checks what the editor holds
 * afterwards. A stub device library supplies the feature flag and default settings, and the
 * expected values that a recall leaves alone trace back to its constructor. Each case builds its
 * own library and controller, so no edit carries over to the next. The library is declared before
 * the controller so that it outlives it.
 */
#include "app_controller.h"
#include "preset_mapping.h"
#include "preset_recall.h"

#include <gtest/gtest.h>

namespace ktl {
namespace {

// The controller only needs the two synchronous answers of its construction here.
class StartUpOnlyLibrary : public DeviceLibrary {
public:
    explicit StartUpOnlyLibrary(bool showRfMode) : m_flags{showRfMode}
    {
        m_defaults.voicePromptsEnable = "on";
        // Both tests lean on this 20: it must survive an empty preset, and it must come back after
        // a recall of 99.
        m_defaults.delayMs = 20;
        m_defaults.led = "on";
        m_defaults.charge = "normal";
        m_defaults.rfMode = "wide";
        m_defaults.channels = {{470000, false, false, true}, {470500, false, false, true}};
    }

    FeatureFlags featureFlags() override { return m_flags; }
    SettingOptions settingOptions() override { return {}; }
    UnitSettings defaultSettings() override { return m_defaults; }
    std::shared_ptr<KtlEventStream> subscribeEvents() override { return nullptr; }
    // A default-constructed QFuture is already cancelled and finished and holds no result, so
    // waiting on it returns at once.
    QFuture<void> initialise() override { return {}; }
    QFuture<void> readSettings(const std::string &) override { return {}; }
    QFuture<void> start(bool) override { return {}; }
    QFuture<std::vector<UnitInfo>> listUnits() override { return {}; }
    QFuture<std::vector<UnitCheckResult>> writeAll(const UnitSettings &, bool) override
    {
        return {};
    }
    QFuture<std::vector<std::string>> writeUnit(const std::string &, const UnitSettings &, bool,
                                                bool) override
    {
        return {};
    }

    const UnitSettings &defaults() const { return m_defaults; }

private:
    FeatureFlags m_flags;
    UnitSettings m_defaults{};
};

TEST(PresetRecall, AppliesTheValuesAndRebuildsTheEditorsEvenWhenNothingChanged)
{
    const struct {
        const char *values;
        // Keys that the recall could not apply. One bad value does not stop the rest: with led
        // null, delayMs still becomes 5 while led is reported and stays "on".
        std::vector<std::string> reported;
        std::uint16_t delayMs;
    } cases[] = {
        {R"({"delayMs": 5, "led": null})", {"led"}, 5},
        {R"({})", {}, 20},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.values);
        StartUpOnlyLibrary library(true);
        AppController controller(library);
        controller.editor().setFieldError("Delay", "Out of range");
        // Read after the field error is set, so the count below measures the recall alone.
        const int generation = controller.editor().generation();
        int notifications = 0;
        QObject::connect(&controller.editor(), &SettingsEditor::changed, [&] { ++notifications; });

        EXPECT_EQ(applyPreset(controller.editor(), PresetValues::parse(c.values)), c.reported);
        EXPECT_EQ(controller.editor().working().delayMs, c.delayMs);
        EXPECT_EQ(controller.editor().working().led, "on");
        EXPECT_FALSE(controller.roster().autoLoadPending());
        EXPECT_TRUE(controller.editor().fieldErrors().empty());
        EXPECT_EQ(controller.editor().generation(), generation + 1);
        EXPECT_EQ(notifications, 1);
    }
}

TEST(PresetRecall, BuiltInPresetRestoresTheDefaultsButNotTheCharge)
{
    for (const bool showRfMode : {true, false}) {
        SCOPED_TRACE(showRfMode);
        StartUpOnlyLibrary library(showRfMode);
        AppController controller(library);
        const PresetValues builtIn = builtInPresetValues(controller.editor());
        EXPECT_EQ(builtIn, factoryDefaultPresetValues(library.defaults(), showRfMode));
        EXPECT_EQ(builtIn.contains("rfMode"), showRfMode);

        // The two empty elements hold the first two places, so 471000 lands at index 2, past the
        // two default channels.
        applyPreset(controller.editor(), PresetValues::parse(R"({"delayMs": 99, "charge": "fast",
            "rfMode": "narrow", "channels": [{}, {}, {"frequency": 471000}]})"));
        EXPECT_EQ(applyPreset(controller.editor(), builtIn), std::vector<std::string>{});
        EXPECT_EQ(controller.editor().working().delayMs, 20);
        EXPECT_EQ(controller.editor().working().charge, "fast");
        EXPECT_TRUE(controller.editor().working().chargeSet);
        // A recall touches only the keys it is given. With the flag off the built-in preset has no
        // rfMode, so "narrow" stays.
        EXPECT_EQ(controller.editor().working().rfMode, showRfMode ? "wide" : "narrow");
        // The built-in preset has two channels; the third one recalled earlier stays.
        ASSERT_EQ(controller.editor().working().channels.size(), 3u);
        EXPECT_EQ(controller.editor().working().channels[2].frequency, 471000u);
    }
}

} // namespace
} // namespace ktl
