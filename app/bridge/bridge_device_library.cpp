/*
 * Maps each device operation to its function number, argument record and result type, and leaves
 * sending, decoding and errors to the Bridge. The three getters wait for their reply and throw on
 * failure, while the remaining calls return a future at once. The bridge must have been started,
 * or each operation fails with NotInitialised.
 */
#include "bridge_device_library.h"

namespace ktl {

FeatureFlags BridgeDeviceLibrary::featureFlags()
{
    return m_bridge.callSync<FeatureFlags>(FunctionId::FeatureFlags);
}

SettingOptions BridgeDeviceLibrary::settingOptions()
{
    return m_bridge.callSync<SettingOptions>(FunctionId::SettingOptions);
}

UnitSettings BridgeDeviceLibrary::defaultSettings()
{
    return m_bridge.callSync<UnitSettings>(FunctionId::DefaultSettings);
}

std::shared_ptr<KtlEventStream> BridgeDeviceLibrary::subscribeEvents()
{
    return m_bridge.subscribeEvents();
}

// Sends the same call that Bridge::start() makes as its last step.
QFuture<void> BridgeDeviceLibrary::initialise()
{
    return m_bridge.callAsync<void>(FunctionId::Initialise);
}

// The lambda may capture by reference because it runs before callAsync() returns; the future does
// not depend on uuid afterwards.
QFuture<void> BridgeDeviceLibrary::readSettings(const std::string &uuid)
{
    return m_bridge.callAsync<void>(FunctionId::ReadSettings,
                                    [&](WireWriter &w) { encode(w, ReadSettingsArgs{uuid}); });
}

QFuture<void> BridgeDeviceLibrary::start(bool simulate)
{
    return m_bridge.callAsync<void>(FunctionId::Start,
                                    [&](WireWriter &w) { encode(w, StartArgs{simulate}); });
}

QFuture<std::vector<UnitInfo>> BridgeDeviceLibrary::listUnits()
{
    return m_bridge.callAsync<std::vector<UnitInfo>>(FunctionId::ListUnits);
}

// The settings are encoded during this call, so later changes to them do not affect what is sent.
QFuture<std::vector<UnitCheckResult>> BridgeDeviceLibrary::writeAll(const UnitSettings &settings,
                                                                    bool keepCharge)
{
    return m_bridge.callAsync<std::vector<UnitCheckResult>>(
        FunctionId::WriteAll, [&](WireWriter &w) {
            encode(w, WriteAllArgs{settings, keepCharge});
        });
}

// A refusal by the unit is a normal result with reasons in it, not a failed future.
QFuture<std::vector<std::string>> BridgeDeviceLibrary::writeUnit(const std::string &uuid,
                                                                 const UnitSettings &settings,
                                                                 bool keepName, bool keepCharge)
{
    return m_bridge.callAsync<std::vector<std::string>>(FunctionId::WriteUnit, [&](WireWriter &w) {
        encode(w, WriteUnitArgs{uuid, settings, keepName, keepCharge});
    });
}

} // namespace ktl
