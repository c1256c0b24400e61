// The device library's operations over the bridge: each is one numbered call.
#pragma once

#include "bridge.h"
#include "device_library.h"

namespace ktl {

// Adds no state of its own beyond the bridge reference, so several objects can share one bridge
// and its started state.
class BridgeDeviceLibrary : public DeviceLibrary {
public:
    // Does not start the bridge; that is left to whoever owns it.
    explicit BridgeDeviceLibrary(Bridge &bridge) : m_bridge(bridge) {}

    FeatureFlags featureFlags() override;
    SettingOptions settingOptions() override;
    UnitSettings defaultSettings() override;
    std::shared_ptr<KtlEventStream> subscribeEvents() override;
    QFuture<void> initialise() override;
    QFuture<void> readSettings(const std::string &uuid) override;
    QFuture<void> start(bool simulate) override;
    QFuture<std::vector<UnitInfo>> listUnits() override;
    QFuture<std::vector<UnitCheckResult>> writeAll(const UnitSettings &settings,
                                                   bool keepCharge) override;
    QFuture<std::vector<std::string>> writeUnit(const std::string &uuid,
                                                const UnitSettings &settings, bool keepName,
                                                bool keepCharge) override;

private:
    // Not owned: the bridge must outlive this object. Futures already returned do not refer to
    // this object.
    Bridge &m_bridge;
};

} // namespace ktl
