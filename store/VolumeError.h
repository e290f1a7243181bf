// SPDX-License-Identifier: GPL-3.0-or-later
// Why a drive's file system could not be read as asked: one small result type for the reader of
// partition tables and FAT32/exFAT metadata. The reason is a whole English sentence that names
// the file and the cluster where the metadata went wrong.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

struct VolumeError {
    enum class Kind {
        Unreadable,  // the device would not give the bytes (read error, cut short)
        Refused,     // not a file system this reader takes, or larger than the device
        Damaged,     // the metadata contradicts itself: a chain that loops, a cluster outside
        NotFound,    // no file or folder of that name
        NotAFolder   // a path goes on below a file
    };

    Kind What = Kind::Unreadable;
    std::string Reason;                    // the sentence for the user
    std::string File;                      // path from the root, when a file is concerned
    std::optional<std::uint32_t> Cluster;  // where in the file system it went wrong

    static VolumeError Make(Kind what, std::string reason, std::string file = {},
                            std::optional<std::uint32_t> cluster = {})
    {
        return {what, std::move(reason), std::move(file), cluster};
    }
};

// A value or the error that kept it from being read.
template <typename T>
class VolumeResult {
public:
    VolumeResult(T value) : Value_(std::move(value)) {}  // NOLINT: implicit on purpose
    VolumeResult(VolumeError error) : Error_(std::move(error)) {}  // NOLINT

    bool Ok() const { return Value_.has_value(); }
    const T& Value() const { return *Value_; }
    T& Value() { return *Value_; }
    T Take() { return std::move(*Value_); }
    const VolumeError& Error() const { return Error_; }

private:
    std::optional<T> Value_;
    VolumeError Error_;
};
