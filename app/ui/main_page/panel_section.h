// One section of a panel strip: a caption above its content, which sits in a row.
#pragma once

#include <QWidget>

class QHBoxLayout;
class QLabel;

namespace ktl {

class PanelSection : public QWidget {
    Q_OBJECT

public:
    explicit PanelSection(const QString &caption, QWidget *parent = nullptr);

    QLabel *caption() const { return m_caption; }
    // Adds a widget to the content row, after the ones already there.
    void addContent(QWidget *widget);

private:
    QLabel *m_caption;
    QHBoxLayout *m_content;
};

} // namespace ktl
