// Feeds arbitrary bytes to the rig-file reader, with and without rfMode shown. A text that is no
// rig file may only be refused with a RigFileError; what is read must be written back by the
// rig file's own writer to a text that reads as the same rig.
#include "rig_file.h"
#include "rig_file_error.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

[[noreturn]] void fault(const char *what)
{
    std::fprintf(stderr, "rig file: %s\n", what);
    std::abort();
}

// The entries without their places in the file, which a rig written again without the entries
// left out renumbers.
std::vector<ktl::RigEntry> unplaced(std::vector<ktl::RigEntry> entries)
{
    for (ktl::RigEntry &entry : entries)
        entry.position = 0;
    return entries;
}

void readAndWriteBack(std::string_view text, bool rfModeShown)
{
    ktl::RigFile rig;
    try {
        rig = ktl::decodeRigFile(text, "input", rfModeShown);
    } catch (const ktl::RigFileError &) {
        return;
    }
    const std::string again = ktl::encodeRigFile(rig.entries, rig.savedAt, rig.excluded);
    ktl::RigFile reread;
    try {
        reread = ktl::decodeRigFile(again, "written", rfModeShown);
    } catch (const ktl::RigFileError &) {
        fault("a rig written back is refused");
    }
    if (!reread.refused.empty() || unplaced(reread.entries) != unplaced(rig.entries) ||
        reread.excluded != rig.excluded || reread.savedAt != rig.savedAt)
        fault("a rig written back reads differently");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    readAndWriteBack(text, false);
    readAndWriteBack(text, true);
    return 0;
}
