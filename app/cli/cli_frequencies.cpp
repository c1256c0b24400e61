// The frequencies commands of the command line: the check over the connected units or a
// frequency file, and the search for clean frequencies.
#include "cli_session.h"

#include "app_controller.h"
#include "cli_support.h"
#include "frequency_check.h"
#include "frequency_list.h"

#include <QFile>

#include <ostream>
#include <set>

namespace ktl {

namespace {

const char *kindName(ConflictKind kind)
{
    switch (kind) {
    case ConflictKind::Spacing:
        return "spacing";
    case ConflictKind::Im3:
        return "im3";
    case ConflictKind::Im5:
        return "im5";
    case ConflictKind::Im3x3:
        return "im3x3";
    }
    return "";
}

} // namespace

CliSession::Carriers CliSession::fileCarriers(const QString &path)
{
    const std::string shown = path.toStdString();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw UsageError("Cannot read " + shown + ": " + file.errorString().toStdString() + ".");
    const QByteArray bytes = file.readAll();
    const FrequencyList list = parseFrequencyList(
        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    if (!list.problems.empty())
        throw UsageError(shown + " has lines without a usable frequency:\n" +
                         joinedTexts(list.problems, "\n"));
    Carriers carriers;
    for (const ListedFrequency &f : list.frequencies) {
        carriers.kHz.push_back(f.kHz);
        carriers.labels.push_back(f.label.empty() ? "line " + std::to_string(f.line) : f.label);
    }
    return carriers;
}

CliSession::Carriers CliSession::unitCarriers()
{
    startLibrary();
    Carriers carriers;
    for (const UnitInfo *u : settledUnits(true)) {
        const std::string name = m_controller->roster().displayName(u->uuid);
        for (std::size_t i = 0; i < u->settings->channels.size(); ++i)
            if (u->settings->channels[i].channelEnable) {
                carriers.kHz.push_back(u->settings->channels[i].frequency);
                carriers.labels.push_back(name + " ch " + std::to_string(i + 1));
            }
    }
    return carriers;
}

int CliSession::checkFrequencies()
{
    const Carriers carriers = m_request.file ? fileCarriers(*m_request.file) : unitCarriers();
    const std::vector<Conflict> conflicts = ktl::checkFrequencies(carriers.kHz, m_request.rules);
    std::set<std::size_t> hit;
    for (const Conflict &c : conflicts)
        hit.insert(c.hit);
    if (m_request.json) {
        auto list = nlohmann::ordered_json::array();
        for (const Conflict &c : conflicts) {
            auto sources = nlohmann::ordered_json::array();
            for (std::size_t s : c.sources)
                sources.push_back(carriers.kHz[s]);
            list.push_back({{"kind", kindName(c.kind)},
                            {"hit", carriers.kHz[c.hit]},
                            {"sources", sources},
                            {"product", c.productKhz},
                            {"offset", c.offsetKhz}});
        }
        print({{"carriers", carriers.kHz.size()}, {"conflicts", list}});
    } else {
        std::string text;
        std::size_t shownHit = carriers.kHz.size();
        for (const Conflict &c : conflicts) {
            if (c.hit != shownHit) {
                shownHit = c.hit;
                text += carriers.labels[c.hit] + " (" + mhzText(carriers.kHz[c.hit]) + " MHz):\n";
            }
            text += "  " + conflictText(c, carriers.kHz, carriers.labels) + "\n";
        }
        printText(text + frequencyCheckSummary(carriers.kHz.size(), hit.size()) + "\n");
    }
    return conflicts.empty() ? kExitDone : kExitFailed;
}

int CliSession::findFrequencies()
{
    FrequencySearch search;
    if (m_request.file)
        search.fixedKhz = fileCarriers(*m_request.file).kHz;
    search.lowKhz = m_request.lowKhz;
    search.highKhz = m_request.highKhz;
    search.stepKhz = m_request.stepKhz;
    search.count = m_request.count;
    search.rules = m_request.rules;
    const FrequencySearchResult result = ktl::findFrequencies(search);
    if (m_request.json) {
        print({{"found", result.foundKhz}, {"asked", m_request.count}});
    } else {
        std::string text;
        for (std::uint32_t kHz : result.foundKhz)
            text += mhzText(kHz) + "\n";
        printText(text);
    }
    if (!result.complete)
        m_err << "Found " << result.foundKhz.size() << " of " << m_request.count
              << " clean frequencies in " << mhzText(m_request.lowKhz) << "–"
              << mhzText(m_request.highKhz) << " MHz.\n";
    return result.complete ? kExitDone : kExitFailed;
}

} // namespace ktl
