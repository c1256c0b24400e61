// What is already on the air, edited in place where a find or a coordination is set up: the
// excluded ranges (typed as "482-488"), the TV channels excluded, the other systems' frequency
// list and a scanner's file with its threshold. It follows the setting, so that every panel on it
// and every other change (a rig file's ranges) show alike.
#pragma once

#include "frequency_range.h"

#include <QWidget>

#include <cstdint>
#include <optional>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;

namespace ktl {

class AirInputsSetting;
class TvChannelsField;

class AirInputsPanel : public QWidget {
    Q_OBJECT

public:
    AirInputsPanel(AirInputsSetting &air, QWidget *parent = nullptr);

    // The band the scan summary measures what the scan keeps clear in, and the spacing it keeps.
    void setScanBand(const FrequencyRange &band, std::uint32_t spacingKhz);

    // Adds the range typed in the line edit; false (with the reason shown under it) when it
    // cannot be read.
    bool addTypedRange();
    void removeSelectedRange();
    // Reads the file into the setting; false when it is refused (one dialog says why).
    bool loadOtherSystems(const QString &path);
    bool loadScan(const QString &path);

    QListWidget *rangeList() const { return m_ranges; }
    QLineEdit *rangeEdit() const { return m_rangeEdit; }
    QLabel *rangeProblem() const { return m_rangeProblem; }
    TvChannelsField *tvChannels() const { return m_tv; }
    QLabel *otherLabel() const { return m_otherLabel; }
    QLabel *scanLabel() const { return m_scanLabel; }
    QSpinBox *threshold() const { return m_threshold; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();
    void showRangeProblem(const QString &problem);
    void chooseOtherSystems();
    void chooseScan();
    bool refused(const QString &title, const QString &path,
                 const std::optional<std::string> &problem);

    AirInputsSetting &m_air;
    std::optional<FrequencyRange> m_band;
    std::uint32_t m_spacingKhz = 0;
    QListWidget *m_ranges;
    QLineEdit *m_rangeEdit;
    QPushButton *m_add;
    QPushButton *m_remove;
    QLabel *m_rangeProblem;
    TvChannelsField *m_tv;
    QLabel *m_otherLabel;
    QPushButton *m_chooseOther;
    QPushButton *m_clearOther;
    QLabel *m_scanLabel;
    QPushButton *m_chooseScan;
    QSpinBox *m_threshold;
    QPushButton *m_clearScan;
};

} // namespace ktl
