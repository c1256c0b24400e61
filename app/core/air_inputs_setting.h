// What is already on the air where the rig plays: ranges the user excludes (a TV station, a band
// that is not allowed), TV channels excluded by number, other systems' frequencies from a list
// (intercom, another crew's microphones) and a scanner's readings. They hold while the tool runs;
// the excluded ranges and TV channels are also kept in rig files. The window's find and
// coordination read them here, and whoever shows them follows their changes.
#pragma once

#include "change_notifier.h"
#include "frequency_carriers.h"
#include "frequency_range.h"
#include "scan_file.h"
#include "tv_channels.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ktl {

class AirInputsSetting : public ChangeNotifier {
    Q_OBJECT

public:
    using ChangeNotifier::ChangeNotifier;

    // Sorted, overlapping and touching ranges joined.
    const std::vector<FrequencyRange> &excluded() const { return m_excluded; }
    void setExcluded(std::vector<FrequencyRange> ranges);
    // Adds to the ranges there (a rig file's, a range typed by the user).
    void addExcluded(const std::vector<FrequencyRange> &ranges);

    // The TV channels excluded, and the table they are numbered in (kept with none excluded, as
    // the table the user picked).
    const TvExclusion &tv() const { return m_tv; }
    void setTv(TvExclusion tv);
    // Adds a rig file's channels to those there; refused (nothing changes) when both have
    // channels of different tables.
    std::optional<std::string> addTv(const TvExclusion &tv);

    // Other systems' frequencies: counted by the check and avoided, never written to a unit.
    const std::vector<std::uint32_t> &otherKhz() const { return m_otherKhz; }
    const QString &otherSource() const { return m_otherSource; } // the file's name
    // Reads a frequency list. A file that cannot be read, is too large, holds no frequency or has
    // a line without one (it could be a transmitter planned over) is refused with the reason,
    // and the list there stays.
    std::optional<std::string> loadOtherSystems(const QString &path);
    void clearOtherSystems();

    const std::vector<ScanReading> &scanReadings() const { return m_scan; }
    const QString &scanSource() const { return m_scanSource; }
    // Reads a scanner's file; refused as a frequency list is (a line not read could be the
    // strongest signal in the room).
    std::optional<std::string> loadScan(const QString &path);
    void clearScan();
    double scanThresholdDbm() const { return m_thresholdDbm; }
    void setScanThresholdDbm(double dBm);

    // The user's ranges, the TV channels' and those the scan keeps clear of (by the spacing
    // rule), merged.
    std::vector<FrequencyRange> rangesToAvoid(std::uint32_t spacingKhz) const;
    // What the check weighs beside the units' channels; kept until the next change, as the check
    // asks for it on every refresh.
    const AirContext &context(std::uint32_t spacingKhz) const;
    // "1,200 readings, 14 above −80.0 dBm; they keep 8.400 MHz of 470.000–608.000 MHz clear", or
    // empty without a scan.
    std::string scanSummary(const FrequencyRange &band, std::uint32_t spacingKhz) const;

private:
    void changed();

    std::vector<FrequencyRange> m_excluded;
    TvExclusion m_tv;
    std::vector<std::uint32_t> m_otherKhz;
    QString m_otherSource;
    std::vector<ScanReading> m_scan;
    QString m_scanSource;
    double m_thresholdDbm = kDefaultScanThresholdDbm;
    mutable std::optional<std::uint32_t> m_contextSpacing;
    mutable AirContext m_context;
};

} // namespace ktl
