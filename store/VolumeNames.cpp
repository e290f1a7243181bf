// SPDX-License-Identifier: GPL-3.0-or-later
#include "VolumeNames.h"

namespace {

// Converts UTF-16 and Latin-1 names to UTF-8, compares UTF-8 names without regard to case and
// splits paths into names. Both converters pass code points to one encoder; the comparison goes
// the other way, decoding both names and folding each code point. Broken text becomes U+FFFD
// instead of stopping the work, so nothing here reports an error.
void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | c >> 18);
        out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Code points of a UTF-8 text; a broken sequence counts as U+FFFD, byte by byte.
std::vector<char32_t> CodePoints(const std::string& text)
{
    std::vector<char32_t> points;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte's top bits give the length: 0xC3 >> 5 is 6, so two bytes. A stray
        // continuation byte gives 0 and counts as broken.
        const std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
        bool good = length > 0 && i + length <= text.size();
        char32_t c = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
        for (std::size_t k = 1; good && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            good = (next & 0xC0) == 0x80;
            c = c << 6 | (next & 0x3F);
        }
        points.push_back(good ? c : U'\uFFFD');
        // Only one byte is skipped after a broken sequence, so a good character right behind it is
        // still found.
        i += good ? length : 1;
    }
    return points;
}

char32_t Upcase(char32_t c)
{
    if (c >= U'a' && c <= U'z')
        return c - 0x20;
    // 0xF7 is the division sign, not a letter; taking 0x20 off would make it equal to the
    // multiplication sign.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
        return c - 0x20;
    // The capital of this letter lies outside Latin-1, so the fixed distance of 0x20 does not
    // hold.
    if (c == 0xFF)
        return 0x178;
    return c;
}

} // namespace

std::string Utf16ToUtf8(const std::vector<std::uint16_t>& units)
{
    std::string out;
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char32_t unit = units[i];
        if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] < 0xE000) {
            // Each half carries ten bits: 0xD83D 0xDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            ++i;
        } else if (unit >= 0xD800 && unit < 0xE000) {
            // Half a pair has no UTF-8 form of its own.
            AppendUtf8(out, 0xFFFD);
        } else {
            AppendUtf8(out, unit);
        }
    }
    return out;
}

std::string Latin1ToUtf8(const std::string& bytes)
{
    std::string out;
    // Without the unsigned step, 0xE9 would widen to 0xFFFFFFE9 where char is signed.
    for (const char byte : bytes)
        AppendUtf8(out, static_cast<unsigned char>(byte));
    return out;
}

bool SameVolumeName(const std::string& a, const std::string& b)
{
    const std::vector<char32_t> left = CodePoints(a);
    const std::vector<char32_t> right = CodePoints(b);
    // Folding maps one code point to one, so names of different counts cannot match.
    if (left.size() != right.size())
        return false;
    for (std::size_t i = 0; i < left.size(); ++i)
        if (Upcase(left[i]) != Upcase(right[i]))
            return false;
    return true;
}

std::vector<std::string> PathNames(const std::string& path)
{
    std::vector<std::string> names;
    std::string name;
    // The added slash ends the last name too, so no separate step is needed after the loop.
    for (const char c : path + "/") {
        if (c != '/') {
            name += c;
        } else if (!name.empty()) {
            names.push_back(name);
            name.clear();
        }
    }
    return names;
}
