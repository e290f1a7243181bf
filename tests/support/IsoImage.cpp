// SPDX-License-Identifier: GPL-3.0-or-later
#include "IsoImage.h"

#include <cstdio>
#include <filesystem>
#include <iostream>

#include "TempDir.h"

// Builds an ISO image by laying the wanted files out in a temporary folder and running an external
// tool over it. ShellQuote protects the paths put into that command: a quote inside the text
// closes the string, adds an escaped quote and opens it again, so it's becomes 'it'\''s'.
std::string ShellQuote(const std::string& text)
{
    std::string quoted = "'";
    for (char ch : text)
        quoted += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
    return quoted + "'";
}

std::string SystemCnfText(const std::string& bootId)
{
    return "BOOT2 = cdrom0:\\" + bootId + ";1\r\nVER = 1.00\r\nVMODE = NTSC\r\n";
}

bool MakeIsoImage(const std::string& imagePath, const std::map<std::string, std::string>& files,
                  IsoTool tool, std::int64_t extendTo)
{
    TempDir staging;
    const std::string tree = staging.File("tree");
    std::filesystem::create_directories(tree);
    for (const auto& [name, content] : files) {
        const std::filesystem::path file = std::filesystem::path(tree) / name;
        std::filesystem::create_directories(file.parent_path());
        WriteBytes(file.string(), content);
    }
    // The log sits beside the tree, not in it, so it does not end up in the image.
    const std::string log = staging.File("log");
    const std::string maker = tool == IsoTool::Genisoimage ? "genisoimage -quiet"
                                                           : "xorriso -as mkisofs -quiet";
    std::string command = maker + " -V ZANDREL -o " + ShellQuote(imagePath) + " " +
                          ShellQuote(tree) + " >" + ShellQuote(log) + " 2>&1";
    // The && keeps truncate from running after a failed build, which would hide the failure. It
    // sets the exact size, so a value below the image's size would cut it.
    if (extendTo > 0)
        command += " && truncate -s " + std::to_string(extendTo) + " " + ShellQuote(imagePath);
    if (RunCommand(command) != 0) {
        // The log must be read before returning, as the staging folder goes away with its
        // contents.
        std::cerr << "making " << imagePath << " failed:\n" << ReadBytes(log);
        return false;
    }
    return true;
}
