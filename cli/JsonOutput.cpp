// SPDX-License-Identifier: GPL-3.0-or-later
#include "JsonOutput.h"

#include "Terminal.h"

wxString JsonText(const nlohmann::json& value)
{
    return wxString::FromUTF8(value.dump(2, ' ', false, nlohmann::json::error_handler_t::replace));
}

void JsonArrayOutput::Add(const nlohmann::json& item)
{
    // The item as it stands inside a whole array: the array of it alone, without its brackets
    // and their line breaks ("[\n" and "\n]").
    const wxString alone = JsonText(nlohmann::json::array({item}));
    PrintOut((Empty_ ? wxT("[\n") : wxT(",\n")) + alone.Mid(2, alone.length() - 4));
    Empty_ = false;
}

void JsonArrayOutput::Finish()
{
    PrintOutLine(Empty_ ? wxT("[]") : wxT("\n]"));
}
