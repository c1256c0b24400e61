/*
 * Builds the two flow texts that depend on their input: the partial-write question and the title
 * that ends a batch.
 */
#include "flow_texts.h"

namespace ktl {

std::string partialWriteMessage(const std::vector<std::string> &warnings)
{
    std::string message;
    for (std::size_t i = 0; i < warnings.size(); ++i) {
        if (i > 0)
            message += '\n';
        message += warnings[i];
    }
    return message + "\n\nWrite the rest?";
}

const char *writeBatchTitle(bool allOk) { return allOk ? kWriteCompleteTitle : kWriteProblemTitle; }

} // namespace ktl
