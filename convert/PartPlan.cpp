/*
 * Cuts a byte count into consecutive ranges numbered from 0, stepping by PartSize so that only the
 * last can be shorter.
 */
#include "PartPlan.h"

#include <algorithm>

std::vector<PartRange> PlanParts(std::int64_t imageSize)
{
    std::vector<PartRange> parts;
    for (std::int64_t offset = 0; offset < imageSize; offset += PartSize) {
        const std::int64_t length = std::min(PartSize, imageSize - offset);
        parts.push_back({offset, length, static_cast<unsigned>(parts.size())});
    }
    return parts;
}
