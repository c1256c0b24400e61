// An earlier version of the search for clean frequencies, for before-and-after figures.
#pragma once

#include "frequency_check.h"

namespace ktl::bench {

FrequencySearchResult findFrequenciesBefore(const FrequencySearch &search);

} // namespace ktl::bench
