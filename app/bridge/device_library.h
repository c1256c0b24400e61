// The operations of the native device library, as the application calls them. Synchronous
// operations return their value and throw BridgeError; asynchronous ones return a future that
// completes with the value or fails with a BridgeError.
#pragma once

#include "feature_flags.h"
#include "ktl_event_stream.h"
#include "setting_options.h"
#include "unit_check_result.h"
#include "unit_info.h"
#include "unit_settings.h"

#include <QFuture>

#include <memory>
#include <string>
#include <vector>

namespace ktl {

class DeviceLibrary {
public:
    virtual ~DeviceLibrary() = default;

    virtual FeatureFlags featureFlags() = 0;
    virtual SettingOptions settingOptions() = 0;
    virtual UnitSettings defaultSettings() = 0;

    // Opens the event stream; it is returned at once and stays open until the library ends it.
    virtual std::shared_ptr<KtlEventStream> subscribeEvents() = 0;

    virtual QFuture<void> initialise() = 0;
    virtual QFuture<void> readSettings(const std::string &uuid) = 0;
    virtual QFuture<void> start(bool simulate) = 0;
    virtual QFuture<std::vector<UnitInfo>> listUnits() = 0;
    // Empty: written to every unit. Otherwise one result per unit that cannot take the settings.
    virtual QFuture<std::vector<UnitCheckResult>> writeAll(const UnitSettings &settings,
                                                           bool keepCharge) = 0;
    // Empty: accepted. Otherwise the reasons for refusal.
    virtual QFuture<std::vector<std::string>> writeUnit(const std::string &uuid,
                                                        const UnitSettings &settings, bool keepName,
                                                        bool keepCharge) = 0;
};

} // namespace ktl
