// The main window's fixture with option lists: the library offers the choices the sample
// settings use, and a test can make its settingOptions call fail.
#pragma once

#include "bridge_error.h"
#include "main_window_fixture.h"

#include <QColor>

#include <utility>

namespace ktl::test {

inline const QColor kCyan = QColor::fromRgb(0x00, 0xD2, 0xFF);
inline const QColor kGreen = QColor::fromRgb(0x00, 0xFF, 0x00);
inline const QColor kRed = QColor::fromRgb(0xFF, 0x00, 0x00);
inline const QColor kGrey = QColor::fromRgb(0xCC, 0xCC, 0xCC);

// The choices of the sample settings, plus a second value for each, so that every choice can be
// made to differ.
inline SettingOptions sampleOptions()
{
    SettingOptions o;
    o.voicePromptsOptions = {"On", "Off"};
    o.hphModeOptions = {"Stereo", "Mono"};
    o.ledOptions = {"Normal", "Dim"};
    o.chargeOptions = {"Fast", "Slow"};
    // Never offered: the Squelch row has its own three values.
    o.squelchOptions = {"Low", "Mid"};
    o.buttonOptions = {"Channel", "Mute", "Volume"};
    o.rfModeOptions = {"Wide", "FM_ANALOG", "DIGITAL"};
    o.companderOptions = {"On", "Off"};
    o.batteryTypeOptions = {"NiMH", "Alkaline"};
    o.audioEqOptions = {"Flat", "BOOST_LOW", "BOOST_HIGH"};
    return o;
}

// Sample settings whose squelch is one of the Squelch row's values.
inline UnitSettings editorSettings(const std::string &name, int channels,
                                   std::uint32_t frequencyMin = 470000,
                                   std::uint32_t frequencyMax = 698000)
{
    UnitSettings s = sampleSettings(name, channels, frequencyMin, frequencyMax);
    s.squelch = "MED";
    return s;
}

// The fake device library with option lists; every other call goes to the fake.
class OptionsLibrary : public DeviceLibrary {
public:
    explicit OptionsLibrary(FakeDeviceLibrary &fake) : m_fake(fake) {}

    FeatureFlags featureFlags() override { return m_fake.featureFlags(); }
    SettingOptions settingOptions() override
    {
        ++optionCalls;
        if (failOptions)
            throw BridgeError(BridgeError::Kind::ErrorReply, "no options today");
        return options;
    }
    UnitSettings defaultSettings() override { return m_fake.defaultSettings(); }
    std::shared_ptr<KtlEventStream> subscribeEvents() override { return m_fake.subscribeEvents(); }
    QFuture<void> initialise() override { return m_fake.initialise(); }
    QFuture<void> readSettings(const std::string &uuid) override
    {
        return m_fake.readSettings(uuid);
    }
    QFuture<void> start(bool simulate) override { return m_fake.start(simulate); }
    QFuture<std::vector<UnitInfo>> listUnits() override { return m_fake.listUnits(); }
    QFuture<std::vector<UnitCheckResult>> writeAll(const UnitSettings &settings,
                                                   bool keepCharge) override
    {
        return m_fake.writeAll(settings, keepCharge);
    }
    QFuture<std::vector<std::string>> writeUnit(const std::string &uuid,
                                                const UnitSettings &settings, bool keepName,
                                                bool keepCharge) override
    {
        return m_fake.writeUnit(uuid, settings, keepName, keepCharge);
    }

    SettingOptions options = sampleOptions();
    bool failOptions = false;
    int optionCalls = 0;

private:
    FakeDeviceLibrary &m_fake;
};

class SettingsEditorTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        fake.defaults = editorSettings("", 8, 500000, 700000);
        fake.defaults.serial = 0;
        fake.defaults.delayMs = 0;
        recreateController();
    }

    // A controller over the option library that reads the fake's flags and defaults anew.
    void recreateController()
    {
        controller = std::make_unique<AppController>(library, [this] { return now; });
    }

    OptionsLibrary library{fake};
};

// Two units under "*": Alpha with 8 channels, Bravo with 6.
inline UnitInfo eightChannels() { return unitInfo("U1", editorSettings("Alpha", 8)); }
inline UnitInfo sixChannels() { return unitInfo("U2", editorSettings("Bravo", 6)); }

} // namespace ktl::test
