// SPDX-License-Identifier: GPL-3.0-or-later
#include "Lz4BlockEnd.h"

namespace {

constexpr unsigned LongLength = 15;  // a nibble of 15 goes on in the bytes that follow
constexpr std::size_t MinMatch = 4;

class SequenceWalk {
public:
    SequenceWalk(const unsigned char* bytes, std::size_t size) : Bytes_(bytes), Size_(size) {}

    bool Byte(unsigned& out)
    {
        if (At_ == Size_)
            return false;
        out = Bytes_[At_++];
        return true;
    }

    // A length that starts as `nibble`: bytes of 255 and a last one below are added to 15.
    // False when the bytes run out or the length goes beyond `limit`.
    bool Length(unsigned nibble, std::size_t limit, std::size_t& out)
    {
        out = nibble;
        if (nibble == LongLength)
            for (unsigned more = 255; more == 255;) {
                if (!Byte(more))
                    return false;
                out += more;
                if (out > limit)
                    return false;
            }
        return out <= limit;
    }

    bool Skip(std::size_t count)
    {
        if (Size_ - At_ < count)
            return false;
        At_ += count;
        return true;
    }

    std::size_t At() const { return At_; }

private:
    const unsigned char* Bytes_;
    std::size_t Size_;
    std::size_t At_ = 0;
};

} // namespace

std::optional<std::size_t> Lz4BlockEnd(const unsigned char* bytes, std::size_t size,
                                       std::size_t outputBytes)
{
    SequenceWalk walk(bytes, size);
    std::size_t produced = 0;
    for (;;) {
        unsigned token = 0;
        std::size_t literals = 0;
        if (!walk.Byte(token) || !walk.Length(token >> 4, outputBytes - produced, literals) ||
            !walk.Skip(literals))
            return std::nullopt;
        produced += literals;
        if (produced == outputBytes)
            return walk.At();
        unsigned low = 0, high = 0;
        if (!walk.Byte(low) || !walk.Byte(high))
            return std::nullopt;
        const std::size_t offset = low | high << 8;
        if (offset == 0 || offset > produced)
            return std::nullopt;
        std::size_t match = 0;
        // The limit leaves room for the 4 bytes every match has beyond its nibble.
        if (outputBytes - produced < MinMatch ||
            !walk.Length(token & 0x0F, outputBytes - produced - MinMatch, match))
            return std::nullopt;
        produced += match + MinMatch;
    }
}
