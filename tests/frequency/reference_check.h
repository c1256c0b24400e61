// The frequency check written the plain way: every product of every pair and triple of carriers
// is formed and compared with every carrier. Slow and obviously right; the tests and the
// benchmark measure the real check against it.
#pragma once

#include "frequency_check.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

namespace ktl::test {

inline std::vector<Conflict> referenceCheck(std::span<const std::uint32_t> carriers,
                                            const FrequencyRules &rules)
{
    using F = std::int64_t;
    const std::size_t n = carriers.size();
    std::vector<Conflict> out;
    const auto offset = [](F product, F carrier) {
        return product > carrier ? product - carrier : carrier - product;
    };
    // hit, then its sources; a product is compared with every carrier that is not its source.
    const auto hits = [&](ConflictKind kind, std::vector<std::size_t> sources, F product,
                          std::uint32_t reach) {
        for (std::size_t h = 0; h < n; ++h) {
            if (std::find(sources.begin(), sources.end(), h) != sources.end())
                continue;
            if (offset(product, carriers[h]) <= F{reach})
                out.push_back({kind, h, sources, product,
                               static_cast<std::uint32_t>(offset(product, carriers[h]))});
        }
    };
    for (std::size_t h = 0; h < n; ++h)
        for (std::size_t j = 0; j < n; ++j)
            if (j != h && (carriers[h] == carriers[j] ||
                           offset(carriers[h], carriers[j]) < F{rules.spacingKhz}))
                out.push_back({ConflictKind::Spacing,
                               h,
                               {j},
                               carriers[j],
                               static_cast<std::uint32_t>(offset(carriers[h], carriers[j]))});
    for (std::size_t a = 0; a < n; ++a) {
        for (std::size_t b = 0; b < n; ++b) {
            if (a == b || carriers[a] == carriers[b])
                continue;
            const F fa = carriers[a], fb = carriers[b];
            if (rules.im3Khz > 0)
                hits(ConflictKind::Im3, {a, b}, 2 * fa - fb, rules.im3Khz);
            if (rules.im5Khz > 0)
                hits(ConflictKind::Im5, {a, b}, 3 * fa - 2 * fb, rules.im5Khz);
        }
    }
    if (rules.im3x3Khz > 0) {
        for (std::size_t a = 0; a < n; ++a)
            for (std::size_t b = a + 1; b < n; ++b)
                for (std::size_t c = 0; c < n; ++c)
                    if (c != a && c != b && carriers[c] != carriers[a] &&
                        carriers[c] != carriers[b])
                        hits(ConflictKind::Im3x3, {a, b, c},
                             F{carriers[a]} + carriers[b] - carriers[c], rules.im3x3Khz);
    }
    std::sort(out.begin(), out.end(), [](const Conflict &x, const Conflict &y) {
        if (x.hit != y.hit)
            return x.hit < y.hit;
        if (x.kind != y.kind)
            return x.kind < y.kind;
        return x.sources < y.sources;
    });
    return out;
}

} // namespace ktl::test
