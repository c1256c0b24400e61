// The values the device library offers for each choice setting.
#pragma once

#include "hash_combine.h"

#include <string>
#include <vector>

namespace ktl {

// Each GeneralSetting of kind Choice points at one of these lists through its options member.
struct SettingOptions {
    std::vector<std::string> voicePromptsOptions;
    std::vector<std::string> hphModeOptions;
    std::vector<std::string> ledOptions;
    std::vector<std::string> chargeOptions;
    std::vector<std::string> squelchOptions;
    // One list for two settings: abButton and starButton both take their values from it.
    std::vector<std::string> buttonOptions;
    std::vector<std::string> rfModeOptions;
    std::vector<std::string> companderOptions;
    std::vector<std::string> batteryTypeOptions;
    std::vector<std::string> audioEqOptions;

    bool operator==(const SettingOptions &) const = default;
};

} // namespace ktl

template <> struct std::hash<ktl::SettingOptions> {
    std::size_t operator()(const ktl::SettingOptions &o) const
    {
        // The same ten lists that equality compares. A list left out here would keep the hash
        // valid, but objects differing only in that list would collide.
        return ktl::hashFields(o.voicePromptsOptions, o.hphModeOptions, o.ledOptions,
                               o.chargeOptions, o.squelchOptions, o.buttonOptions, o.rfModeOptions,
                               o.companderOptions, o.batteryTypeOptions, o.audioEqOptions);
    }
};
