// The one working copy of the settings that the screens edit, with what goes with it: the rename
// typed for the selected unit, the fields whose text is not valid, the generation that rebuilds
// the text editors when the working copy is replaced rather than edited, and where it was last
// loaded from, as it was then. Its commands
// announce their change; the silent ones are for the controller, which announces once its step is
// complete.
#pragma once

#include "change_notifier.h"
#include "unit_settings.h"
#include "working_settings.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ktl {

class SettingsEditor : public ChangeNotifier {
    Q_OBJECT

public:
    using FieldErrors = std::vector<std::pair<std::string, std::string>>; // label → message

    // The unit a load took the working copy from, with its name as the window showed it then.
    struct LoadedFrom {
        std::string uuid;
        std::string name;

        bool operator==(const LoadedFrom &) const = default;
    };

    // Starts from the factory defaults, compared in full whatever showRfMode says; settings loaded
    // later leave rfMode out of comparisons unless showRfMode.
    SettingsEditor(UnitSettings factoryDefaults, bool showRfMode, QObject *parent = nullptr);

    // State. References stay valid until the editor next changes.
    bool showRfMode() const { return m_showRfMode; }
    const UnitSettings &factoryDefaults() const { return m_factoryDefaults; }
    const WorkingSettings &working() const { return m_working; }
    const std::optional<std::string> &nameEdit() const { return m_nameEdit; }
    int generation() const { return m_generation; }
    const FieldErrors &fieldErrors() const { return m_fieldErrors; } // in insertion order
    // None: the factory defaults, until a unit's settings are loaded.
    const std::optional<LoadedFrom> &loadedFrom() const { return m_loadedFrom; }
    // Whether the working copy or the rename holds something the last load did not give: typed,
    // recalled or imported. A copy loaded from one unit and compared with another holds nothing.
    bool changedSinceLoad() const { return m_nameEdit.has_value() || !(m_working == m_loaded); }

    // Commands; each announces when it changed something.
    void update(const std::function<void(WorkingSettings &)> &change);
    void setFieldError(const std::string &label, const std::optional<std::string> &message);
    // Runs a preset mapping on the working settings in place and returns the keys it could not
    // use; then treats the result like freshly loaded settings (editors rebuilt, errors gone).
    std::vector<std::string>
    applyPreset(const std::function<std::vector<std::string>(WorkingSettings &)> &apply);
    // Sets the rename, or none when the name typed is the unit's own.
    void editName(std::optional<std::string> name);

    // Silent changes, announced by the caller.
    // Replaces the working copy with these settings: rename and errors gone, editors rebuilt.
    // from: the unit they are the settings of; none for defaults.
    void loadWorking(const UnitSettings &settings, std::optional<LoadedFrom> from = std::nullopt);
    // Drops the rename; true when there was one.
    bool dropNameEdit();
    // The name a write sends, kept in the working copy.
    void setWorkingName(const std::string &name);

signals:
    // The working copy or the rename was set by a command or a load: the automatic first load
    // must no longer replace it.
    void edited();

private:
    void clearForFreshSettings();

    UnitSettings m_factoryDefaults;
    bool m_showRfMode = false;
    WorkingSettings m_working;
    WorkingSettings m_loaded; // the working copy as the last load left it
    std::optional<LoadedFrom> m_loadedFrom;
    std::optional<std::string> m_nameEdit;
    int m_generation = 0;
    FieldErrors m_fieldErrors;
};

} // namespace ktl
