// SPDX-License-Identifier: GPL-3.0-or-later
// Makes the other forms of a plain ISO image for the conversion benchmark, with the writer the
// tests use: a BIN/CUE (MODE2/2352) or a CSO/ZSO of 2048-byte blocks.
//   make-disc-image cue|cso|zso IMAGE.iso OUT_STEM      writes OUT_STEM.bin + .cue, or .cso/.zso
#include <fstream>
#include <iostream>
#include <string>

#include "DiscImages.h"

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::cerr << "usage: make-disc-image cue|cso|zso IMAGE.iso OUT_STEM\n";
        return 2;
    }
    const std::string kind = argv[1], iso = argv[2], stem = argv[3];
    if (kind == "cue") {
        const std::string bin = stem + ".bin";
        std::ofstream(bin, std::ios::trunc).close();
        if (!WriteRawTrack(iso, bin, RawMode::Mode2_2352))
            return 1;
        const std::string name = bin.substr(bin.rfind('/') + 1);
        std::ofstream(stem + ".cue") << "FILE \"" << name
                                     << "\" BINARY\n  TRACK 01 MODE2/2352\n    INDEX 01 00:00:00\n";
        return 0;
    }
    if (kind == "cso" || kind == "zso")
        return WriteCompressed(iso, stem + "." + kind,
                               {kind == "zso" ? Packing::Lz4 : Packing::Deflate, 0, 2048})
                   ? 0
                   : 1;
    std::cerr << "unknown kind " << kind << "\n";
    return 2;
}
