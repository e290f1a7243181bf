// SPDX-License-Identifier: GPL-3.0-or-later
// A fresh folder under the system's temporary folder (or under `parent`), removed with
// everything in it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TempDir {
public:
    TempDir();
    explicit TempDir(const std::string& parent);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return Path_; }
    std::string File(const std::string& name) const { return Path_ + "/" + name; }

private:
    std::string Path_;
};

// Small file helpers for tests.
void WriteBytes(const std::string& path, const std::string& bytes);
std::string ReadBytes(const std::string& path);
bool PathExists(const std::string& path);
std::vector<std::string> ListNames(const std::string& folder);  // sorted, without . and ..
int RunCommand(const std::string& command);                    // std::system, exit status
