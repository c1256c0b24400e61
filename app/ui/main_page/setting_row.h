// One general setting on the settings panel: its caption (grey, small, in capitals) taking the
// room on the left and its editor on the right. The row's object name is "setting-" and the
// caption, so tests and tools find a row by what it shows.
#pragma once

#include <QWidget>

class QLabel;

namespace ktl {

class SettingRow : public QWidget {
    Q_OBJECT

public:
    // Takes ownership of editor. caption is the stored text, e.g. "Delay (ms)".
    SettingRow(const QString &caption, QWidget *editor, QWidget *parent = nullptr);

    QLabel *caption() const { return m_caption; }
    QWidget *editor() const { return m_editor; }

private:
    QLabel *m_caption;
    QWidget *m_editor;
};

} // namespace ktl
