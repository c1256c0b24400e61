// The spectrum on the main page: a header that folds the section open and shut and sums up what
// the picture shows ("11 carriers, 3 in conflict, 2 excluded ranges, 1 TV channel"), and the
// view below it. The scene is built from the frequency model and the unit roster whenever the
// model announces a change, and only then; the view only draws it. Its height follows the
// window's, within a few text lines either way, so a taller window shows a taller picture and a
// small one still keeps the editor in reach.
#pragma once

#include "frequency_carriers.h"
#include "spectrum_scene.h"

#include <QPointer>
#include <QWidget>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class QLabel;
class QToolButton;

namespace ktl {

class AppController;
class SpectrumView;

class SpectrumSection : public QWidget {
    Q_OBJECT

public:
    // The controller must outlive the section.
    explicit SpectrumSection(AppController &controller, QWidget *parent = nullptr);

    // Builds the scene anew from the model and the roster.
    void refresh();

    bool isExpanded() const;
    void setExpanded(bool expanded);

    QToolButton *toggle() const { return m_toggle; }
    QLabel *summary() const { return m_summary; }
    SpectrumView *view() const { return m_view; }
    // Rises with every scene built.
    std::uint64_t scenesBuilt() const { return m_scenesBuilt; }

signals:
    // A unit's channel chosen in the picture, once its unit is selected: the editor shows it.
    void channelChosen(std::size_t channel);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QWidget *headerLine();
    void chooseCarrier(std::size_t index);
    // The view's height for the window's.
    void fitView();

    // What the last scene was built from, as far as it tells a change.
    struct SceneInputs {
        std::uint64_t checkRuns = 0;
        std::uint64_t rulesRevision = 0;
        std::vector<SpectrumUnitInput> units;
        std::vector<std::uint32_t> spares;

        bool operator==(const SceneInputs &) const;
    };

    AppController &m_controller;
    std::uint64_t m_scenesBuilt = 0;
    SceneInputs m_lastInputs;
    QToolButton *m_toggle = nullptr;
    QLabel *m_summary = nullptr;
    SpectrumView *m_view = nullptr;
    QPointer<QWidget> m_watchedWindow;
};

} // namespace ktl
