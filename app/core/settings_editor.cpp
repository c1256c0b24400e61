#include "settings_editor.h"

#include <algorithm>

namespace ktl {

SettingsEditor::SettingsEditor(UnitSettings factoryDefaults, bool showRfMode, QObject *parent)
    : ChangeNotifier(parent), m_factoryDefaults(std::move(factoryDefaults)),
      m_showRfMode(showRfMode), m_working(WorkingSettings::fromUnitSettings(m_factoryDefaults)),
      m_loaded(m_working)
{
}

void SettingsEditor::update(const std::function<void(WorkingSettings &)> &change)
{
    change(m_working);
    touch();
    emit edited();
    announce();
}

// Each label has at most one entry. Clearing a label that has none, or setting the message it
// already has, returns before touch(), so checking the same text again announces nothing.
void SettingsEditor::setFieldError(const std::string &label,
                                   const std::optional<std::string> &message)
{
    auto it = std::find_if(m_fieldErrors.begin(), m_fieldErrors.end(),
                           [&](const auto &entry) { return entry.first == label; });
    if (!message) {
        if (it == m_fieldErrors.end())
            return;
        m_fieldErrors.erase(it);
    } else if (it == m_fieldErrors.end()) {
        m_fieldErrors.emplace_back(label, *message);
    } else if (it->second != *message) {
        it->second = *message; // keeps its place
    } else {
        return;
    }
    touch();
    announce();
}

std::vector<std::string>
SettingsEditor::applyPreset(const std::function<std::vector<std::string>(WorkingSettings &)> &apply)
{
    std::vector<std::string> unusable = apply(m_working);
    // A rename typed so far survives a preset, while loadWorking() drops it.
    clearForFreshSettings();
    emit edited();
    announce();
    return unusable;
}

void SettingsEditor::editName(std::optional<std::string> name)
{
    m_nameEdit = std::move(name);
    touch();
    emit edited();
    announce();
}

void SettingsEditor::loadWorking(const UnitSettings &settings, std::optional<LoadedFrom> from)
{
    m_working = WorkingSettings::fromUnitSettings(settings, m_showRfMode);
    m_loaded = m_working;
    m_loadedFrom = std::move(from);
    m_nameEdit.reset();
    clearForFreshSettings();
    emit edited();
}

bool SettingsEditor::dropNameEdit()
{
    if (!m_nameEdit)
        return false;
    m_nameEdit.reset();
    touch();
    return true;
}

void SettingsEditor::setWorkingName(const std::string &name)
{
    if (m_working.name == name)
        return;
    // The unit's new name, not an edit of the user's.
    if (m_loaded.name == m_working.name)
        m_loaded.name = name;
    m_working.name = name;
    touch();
}

void SettingsEditor::clearForFreshSettings()
{
    m_fieldErrors.clear();
    ++m_generation;
    touch();
}

} // namespace ktl
