// One channel in the channel table: its number, its frequency and its delay, voting and enable
// flags, each coloured by how it compares with the unit's channel; the row is shaded while the
// channel is disabled, and a warning mark beside the frequency lists its frequency conflicts, with
// "Use a spare" beside it while there are spares to take. Rows and the table's header share one
// set of column widths.
#pragma once

#include "channel_settings.h"
#include "unit_info.h"

#include <QWidget>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class QGridLayout;
class QLabel;
class QPushButton;

namespace ktl {

class ChannelSwitch;
class FrequencyCell;

class ChannelRow : public QWidget {
    Q_OBJECT

public:
    // Column widths in pixels, measured from the table's fonts.
    struct Columns {
        int number = 0;
        int flag = 0;
    };

    // What a row shows besides its channel: the unit's channel (null when the unit has none),
    // whether a write sends it, how many channels a write sends, and the usable range in kHz.
    // The units a write goes to, and whether they are all units, word the tips that say why a
    // channel is not written or out of range.
    struct Context {
        const ChannelSettings *comparison = nullptr;
        bool written = true;
        std::size_t writtenCount = 0;
        std::uint32_t lower = 0;
        std::uint32_t upper = 0;
        const std::vector<const UnitInfo *> *targets = nullptr;
        bool allUnits = false;
    };

    // index counts from 0; the row shows channel index + 1.
    ChannelRow(int index, const Columns &columns, QWidget *parent = nullptr);

    // Gives a row of the table, the header included, its column widths and margins.
    static void setUpGrid(QGridLayout *grid, const Columns &columns, const QWidget *measure);

    void setState(const ChannelSettings &channel, const Context &context);
    // The channel's frequency conflicts in words, one a line; none hides the warning mark.
    // spares: whether a channel in conflict offers "Use a spare".
    void setConflicts(const std::vector<std::string> &lines, bool spares = false);

    QLabel *numberLabel() const { return m_number; }
    FrequencyCell *frequencyCell() const { return m_frequency; }
    ChannelSwitch *delaySwitch() const { return m_delay; }
    ChannelSwitch *votingSwitch() const { return m_voting; }
    ChannelSwitch *enableSwitch() const { return m_enable; }
    // The warning mark beside the frequency, shown while the channel has a frequency conflict.
    QLabel *conflictMark() const { return m_conflict; }
    // "Use a spare", shown beside the mark while there are spares.
    QPushButton *spareButton() const { return m_spare; }
    // The controls in the order Tab visits them.
    std::vector<QWidget *> controls() const;
    bool isShaded() const { return autoFillBackground(); }

private:
    void setNumber(bool written, const QString &reason);

    int m_index;
    QLabel *m_number;
    FrequencyCell *m_frequency;
    ChannelSwitch *m_delay;
    ChannelSwitch *m_voting;
    ChannelSwitch *m_enable;
    QLabel *m_conflict;
    QPushButton *m_spare;
    std::vector<std::string> m_conflictLines;
};

} // namespace ktl
