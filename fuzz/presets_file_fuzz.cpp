// Feeds arbitrary bytes to the presets-file reader. A text that is no presets document is
// refused with a reason, never with an exception; a document read must be written back to a
// text that reads as the same presets, and the readers of one file agree on what it is.
#include "preset_document.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

[[noreturn]] void fault(const char *what)
{
    std::fprintf(stderr, "presets file: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace ktl;
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    std::string problem;
    const std::optional<PresetsDocument> document = PresetsDocument::parse(text, &problem);
    const std::optional<std::vector<Preset>> presets = decodePresetsDocument(text);
    if (document.has_value() != presets.has_value())
        fault("the document and the list readers disagree");
    if (!document) {
        if (problem.empty())
            fault("a text refused without a reason");
        return 0;
    }
    if (document->presets() != *presets)
        fault("the document and the list readers read different presets");
    const std::string again = document->encode("2025-03-05T14:07:09.123");
    const std::optional<PresetsDocument> reread = PresetsDocument::parse(again);
    if (!reread || reread->presets() != document->presets())
        fault("a document written back reads differently");
    return 0;
}
