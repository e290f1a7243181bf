// How an image is cut into part files of at most 1 GiB.
#pragma once

#include <cstdint>
#include <vector>

#include "GameRecord.h"

struct PartRange {
    std::int64_t Offset = 0;
    std::int64_t Length = 0;  // 1 .. PartSize
    unsigned Index = 0;       // 0, 1, ...: the part file's "%02X" suffix
};

// ceiling(size / 2^30) parts, all full but the last; none for a size of 0 or less.
std::vector<PartRange> PlanParts(std::int64_t imageSize);
