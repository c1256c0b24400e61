// The frequencies commands of the command line: the check over the connected units or a
// frequency file, and the search for clean frequencies.
#include "cli_session.h"

#include "app_controller.h"
#include "cli_support.h"
#include "frequency_check.h"
#include "frequency_list.h"

#include <QFile>

#include <ostream>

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

namespace {

// The file's bytes, read up to the most a frequency list may hold; a larger file (or a stream
// that never ends) is refused without reading it all.
QByteArray listBytes(const QString &path, const std::string &shown)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw UsageError("Cannot read " + shown + ": " + file.errorString().toStdString() + ".");
    QByteArray bytes;
    char buffer[64 * 1024];
    while (true) {
        const qint64 got = file.read(buffer, sizeof buffer);
        if (got < 0)
            throw UsageError("Cannot read " + shown + ": " + file.errorString().toStdString() +
                             ".");
        if (got == 0)
            return bytes;
        bytes.append(buffer, got);
        if (static_cast<std::size_t>(bytes.size()) > kMaxFrequencyListBytes)
            throw UsageError(shown + " is larger than " +
                             std::to_string(kMaxFrequencyListBytes / 1024) +
                             " KB, far more than a frequency list.");
    }
}

} // namespace

CliSession::Carriers CliSession::fileCarriers(const QString &path)
{
    const std::string shown = printableText(path.toStdString());
    const QByteArray bytes = listBytes(path, shown);
    FrequencyList list = parseFrequencyList(
        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    if (!list.problems.empty()) {
        for (std::string &problem : list.problems)
            problem = printableText(problem);
        if (list.unlistedProblems > 0)
            list.problems.push_back("and " + std::to_string(list.unlistedProblems) + " more lines");
        throw UsageError(shown + " has lines without a usable frequency:\n" +
                         joinedTexts(list.problems, "\n"));
    }
    if (list.frequencies.empty())
        throw UsageError(shown + " holds no frequency.");
    if (list.frequencies.size() > kMaxCheckedCarriers)
        throw UsageError(shown + " holds " + std::to_string(list.frequencies.size()) +
                         " frequencies; at most " + std::to_string(kMaxCheckedCarriers) +
                         " are checked.");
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
    const FrequencyCheckLimits limits{m_request.json ? 0 : kConflictLinesPerChannel,
                                      m_request.json ? kMaxListedConflicts : 0};
    const FrequencyCheck check = ktl::checkFrequencies(carriers.kHz, m_request.rules, limits);
    if (m_request.json) {
        // Every conflict while they are few; past that, how many hit each carrier.
        auto list = nlohmann::ordered_json::array();
        for (const Conflict &c : check.conflicts) {
            auto sources = nlohmann::ordered_json::array();
            for (std::size_t s : c.sources)
                sources.push_back(carriers.kHz[s]);
            list.push_back({{"kind", kindName(c.kind)},
                            {"hit", carriers.kHz[c.hit]},
                            {"sources", sources},
                            {"product", c.productKhz},
                            {"offset", c.offsetKhz}});
        }
        nlohmann::ordered_json document = {{"carriers", carriers.kHz.size()},
                                           {"conflictCount", check.conflictCount},
                                           {"carriersInConflict", check.carriersInConflict},
                                           {"truncated", !check.complete},
                                           {"conflicts", list}};
        if (!check.complete) {
            auto hits = nlohmann::ordered_json::array();
            for (std::size_t i = 0; i < carriers.kHz.size(); ++i)
                if (check.conflictCounts[i] > 0)
                    hits.push_back({{"hit", carriers.kHz[i]},
                                    {"label", carriers.labels[i]},
                                    {"conflicts", check.conflictCounts[i]}});
            document["hits"] = hits;
        }
        print(document);
    } else {
        // Each carrier in conflict with its nearest conflicts, then how many more it has.
        std::vector<std::string> labels;
        labels.reserve(carriers.labels.size());
        for (const std::string &label : carriers.labels)
            labels.push_back(printableText(label));
        std::string text;
        for (std::size_t hit = 0; hit < carriers.kHz.size(); ++hit) {
            if (check.conflictCounts[hit] == 0)
                continue;
            text += labels[hit] + " (" + mhzText(carriers.kHz[hit]) + " MHz):\n";
            for (const Conflict &c : check.nearest[hit])
                text += "  " + conflictText(c, carriers.kHz, labels) + "\n";
            if (const std::uint64_t more = check.conflictCounts[hit] - check.nearest[hit].size())
                text += "  and " + std::to_string(more) + " more\n";
        }
        printText(text + frequencyCheckSummary(carriers.kHz.size(), check.carriersInConflict) +
                  "\n");
    }
    return check.conflictCount == 0 ? kExitDone : kExitFailed;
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
