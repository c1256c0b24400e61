// The TV channels a find or a coordination keeps out of, edited in place: the table they are
// numbered in (a drop-down) and their numbers, typed as "21-24, 30". Typed numbers are taken on
// Enter and when the focus leaves the field; numbers the table does not have are refused with
// the reason under the field, and the setting keeps what it had.
#pragma once

#include <QWidget>

#include <optional>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;

namespace ktl {

class AirInputsSetting;
class PageDropdown;

class TvChannelsField : public QWidget {
    Q_OBJECT

public:
    TvChannelsField(AirInputsSetting &air, QWidget *parent = nullptr);

    // Takes the numbers typed (none for an empty field); false, with the reason shown, when they
    // cannot be read.
    bool applyTyped();

    PageDropdown *region() const { return m_region; }
    QLineEdit *edit() const { return m_edit; }
    QLabel *problem() const { return m_problem; }
    QLabel *summary() const { return m_summary; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();
    void regionChosen(int index);
    void showProblem(const QString &problem);
    std::optional<std::vector<unsigned>> typedNumbers(int regionIndex, std::string &problem) const;

    AirInputsSetting &m_air;
    PageDropdown *m_region;
    QLineEdit *m_edit;
    QLabel *m_problem;
    QLabel *m_summary;
};

} // namespace ktl
