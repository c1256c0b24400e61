#include "intermod_products.h"

#include <algorithm>

namespace ktl {

namespace {

// Counts of the pair sums fi + fj (i < j) by kHz over a window, as running totals, so that the
// number of sums in any stretch of the window is one subtraction.
class PairSums {
public:
    PairSums(const std::vector<std::uint32_t> &kHz, std::int64_t low, std::int64_t high)
        : m_low(low), m_high(high)
    {
        const auto span = static_cast<std::uint64_t>(high - low) + 1;
        m_step =
            static_cast<std::int64_t>((span + kMaxIntermodSumSpanKhz - 1) / kMaxIntermodSumSpanKhz);
        m_before.assign(static_cast<std::size_t>((high - low) / m_step) + 2, 0);
        for (std::size_t i = 0; i < kHz.size(); ++i)
            for (std::size_t j = i + 1; j < kHz.size(); ++j) {
                const std::int64_t sum = std::int64_t{kHz[i]} + kHz[j];
                if (sum >= low && sum <= high)
                    ++m_before[index(sum) + 1];
            }
        for (std::size_t i = 1; i < m_before.size(); ++i)
            m_before[i] += m_before[i - 1];
    }

    // How many sums lie in [from, to].
    std::uint64_t within(std::int64_t from, std::int64_t to) const
    {
        from = std::max(from, m_low);
        to = std::min(to, m_high);
        if (from > to)
            return 0;
        return m_before[index(to) + 1] - m_before[index(from)];
    }

private:
    std::size_t index(std::int64_t sum) const
    {
        const std::int64_t offset = sum - m_low;
        return static_cast<std::size_t>(m_step == 1 ? offset : offset / m_step);
    }

    std::int64_t m_low;
    std::int64_t m_high;
    std::int64_t m_step = 1;
    std::vector<std::uint64_t> m_before; // m_before[k]: sums whose index is below k
};

void countThreeCarrierProducts(const std::vector<std::uint32_t> &kHz, IntermodBins &bins)
{
    const std::size_t n = kHz.size();
    if (n < 3)
        return;
    const std::int64_t low = bins.lowKhz;
    const std::int64_t high = bins.highKhz;
    const std::int64_t width = bins.binKhz;
    // Only sums that a subtracted carrier can bring into the band matter.
    const std::int64_t sumLow = std::max(low + kHz.front(), std::int64_t{kHz[0]} + kHz[1]);
    const std::int64_t sumHigh = std::min(high + kHz.back(), std::int64_t{kHz[n - 2]} + kHz[n - 1]);
    if (sumLow > sumHigh)
        return;
    const PairSums sums(kHz, sumLow, sumHigh);
    for (const std::uint32_t f3 : kHz)
        for (std::size_t b = 0; b < bins.third.size(); ++b) {
            const std::int64_t from = low + static_cast<std::int64_t>(b) * width;
            const std::int64_t to = std::min(high, from + width - 1);
            bins.third[b] += sums.within(from + f3, to + f3);
        }
    // f3 equal to f1 or f2 gives back the other one: every frequency came back once for each
    // pair it is in, n − 1 times, and is no product.
    for (const std::uint32_t f : kHz)
        if (f >= bins.lowKhz && f <= bins.highKhz) {
            std::uint64_t &bin = bins.third[(f - bins.lowKhz) / bins.binKhz];
            bin -= std::min<std::uint64_t>(bin, n - 1);
        }
}

} // namespace

IntermodBins intermodProducts(std::span<const std::uint32_t> carriersKhz, FrequencyRange band,
                              std::uint32_t binKhz)
{
    IntermodBins bins;
    bins.lowKhz = band.lowKhz;
    bins.highKhz = band.highKhz;
    bins.binKhz = std::max<std::uint32_t>(binKhz, 1);
    if (band.highKhz < band.lowKhz)
        return bins;
    const std::uint64_t width = std::uint64_t{band.highKhz} - band.lowKhz + 1;
    const auto count = static_cast<std::size_t>((width + bins.binKhz - 1) / bins.binKhz);
    bins.third.assign(count, 0);
    bins.fifth.assign(count, 0);

    std::vector<std::uint32_t> kHz(carriersKhz.begin(), carriersKhz.end());
    std::sort(kHz.begin(), kHz.end());
    kHz.erase(std::unique(kHz.begin(), kHz.end()), kHz.end());

    const auto add = [&](std::vector<std::uint64_t> &to, std::int64_t product) {
        if (product >= band.lowKhz && product <= band.highKhz)
            ++to[static_cast<std::size_t>((product - band.lowKhz) / bins.binKhz)];
    };
    for (const std::uint32_t f1 : kHz)
        for (const std::uint32_t f2 : kHz) {
            if (f1 == f2)
                continue;
            add(bins.third, 2 * std::int64_t{f1} - f2);
            add(bins.fifth, 3 * std::int64_t{f1} - 2 * std::int64_t{f2});
        }
    countThreeCarrierProducts(kHz, bins);
    return bins;
}

} // namespace ktl
