// SPDX-License-Identifier: GPL-3.0-or-later
// Where a raw LZ4 block ends, found by walking its sequences without decoding them: a block
// may be followed by padding, and LZ4 data may itself end in zero bytes, so the end cannot be
// told from the bytes after it.
#pragma once

#include <cstddef>
#include <optional>

// The length of the LZ4 sequences at the start of `bytes` (of `size` bytes) that give exactly
// `outputBytes` bytes, the count reached right after a sequence's literals. None when the
// sequences run out first, would give more, or a match has offset 0 or reaches back before
// the start of the output. The sequences themselves are not checked further: the decoder does
// that on exactly the length found.
std::optional<std::size_t> Lz4BlockEnd(const unsigned char* bytes, std::size_t size,
                                       std::size_t outputBytes);
