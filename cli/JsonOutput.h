// SPDX-License-Identifier: GPL-3.0-or-later
// zandrel-cli's JSON on stdout: two-space indent, UTF-8 as it is, a byte that is not UTF-8
// replaced, and one line break at the end.
#pragma once

#include <nlohmann/json.hpp>

#include <wx/string.h>

// The value as zandrel-cli prints it, without the final line break.
wxString JsonText(const nlohmann::json& value);

// A JSON array printed one item at a time, byte for byte as JsonText would print the whole
// array and its line break: a long list never has to be held in memory as one value.
class JsonArrayOutput {
public:
    JsonArrayOutput() = default;
    JsonArrayOutput(const JsonArrayOutput&) = delete;
    JsonArrayOutput& operator=(const JsonArrayOutput&) = delete;

    void Add(const nlohmann::json& item);
    // Closes the array; nothing may be added after.
    void Finish();

private:
    bool Empty_ = true;
};
