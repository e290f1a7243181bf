// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandWordsCheck.h"

#include <wx/translation.h>

#include "Quoted.h"

namespace {

const wxCmdLineEntryDesc* FindOption(const Command& command, const wxString& name)
{
    // The kind is tested first because a parameter's long name is null and cannot be compared.
    // Names must match in full; abbreviations are not accepted.
    for (const wxCmdLineEntryDesc& entry : command.Options)
        if (entry.kind != wxCMD_LINE_PARAM && name == entry.longName)
            return &entry;
    return nullptr;
}

// "FOLDER NAME": the parameters a command takes, in order.
wxString ParameterNames(const Command& command)
{
    wxString names;
    for (const wxCmdLineEntryDesc& entry : command.Options)
        if (entry.kind == wxCMD_LINE_PARAM)
            names += (names.empty() ? wxString() : wxString(wxT(" "))) + entry.description;
    return names;
}

// Goes through the words once and sorts them: options are written to the result as they are met,
// parameters are held back until the end. So "export D --boot-id X N O" becomes "export
// --boot-id=X -- D N O". It keeps references to the command and the words, so both must outlive
// it.
class WordReader {
public:
    WordReader(const Command& command, const CommandWords& words)
        : Command_(command), Words_(words)
    {
    }

    CheckedWords Read()
    {
        Checked_.Words.push_back(Words_.front());
        bool afterDashes = false;
        for (Next_ = 1; Next_ < Words_.size();) {
            // Next_ moves on before the word is handled, so that Option() can take the following
            // word as a value. A lone "-" counts as a parameter.
            const wxString& word = Words_[Next_++];
            if (!afterDashes && word == wxT("--"))
                afterDashes = true;
            else if (!afterDashes && word.length() > 1 && word[0] == wxT('-'))
                Option(word);
            else
                Parameters_.push_back(word);
        }
        // Help wins over an error, whether that came before or after it. After a "--", however,
        // "--help" is an ordinary parameter.
        if (Checked_.Help)
            return {true, wxString(), {}};
        if (Checked_.Error.empty())
            CountParameters();
        // Written even if the user gave none, so that a parameter starting with a dash is not read
        // as an option.
        Checked_.Words.push_back(wxT("--"));
        Checked_.Words.insert(Checked_.Words.end(), Parameters_.begin(), Parameters_.end());
        return Checked_;
    }

private:
    void Fail(const wxString& error)
    {
        // Only the first complaint is kept; later ones may merely follow from it.
        if (Checked_.Error.empty())
            Checked_.Error = error;
    }

    void Option(const wxString& word)
    {
        if (word == wxT("-h") || word == wxT("--help")) {
            Checked_.Help = true;
            return;
        }
        const bool isLong = word.StartsWith(wxT("--"));
        // "--media=CD" gives "media"; without an equals sign the whole rest is the name.
        const wxString name = isLong ? word.Mid(2).BeforeFirst(wxT('=')) : wxString();
        const wxCmdLineEntryDesc* entry = isLong ? FindOption(Command_, name) : nullptr;
        if (!entry) {
            Fail(wxString::Format(
                _("unknown option %s; put -- before an argument that starts with a dash"),
                Quoted(word)));
            return;
        }
        const wxString option = wxT("--") + name;
        const bool valueJoined = word.Find(wxT('=')) != wxNOT_FOUND;
        if (entry->kind == wxCMD_LINE_SWITCH) {
            if (valueJoined)
                Fail(wxString::Format(_("%s takes no value"), option));
            Checked_.Words.push_back(option);
            return;
        }
        // A joined but empty value, as in "--name=", is not missing and passes this test.
        if (!valueJoined && Next_ == Words_.size()) {
            Fail(wxString::Format(_("%s needs a value"), option));
            return;
        }
        // The next word is taken whatever it looks like: in "--name --help" the name is "--help".
        // Only the first equals sign splits, so "--name=a=b" gives "a=b".
        const wxString value = valueJoined ? word.AfterFirst(wxT('=')) : Words_[Next_++];
        Checked_.Words.push_back(option + wxT("=") + value);
    }

    void CountParameters()
    {
        std::size_t wanted = 0;
        for (const wxCmdLineEntryDesc& entry : Command_.Options)
            if (entry.kind == wxCMD_LINE_PARAM) {
                // The count so far equals the number given, so this entry is the first one
                // missing: "rename D A" stops at the third parameter and reports that rename needs
                // NEW.
                if (Parameters_.size() == wanted) {
                    Fail(wxString::Format(_("%s needs %s"), Command_.Name, entry.description));
                    return;
                }
                ++wanted;
            }
        // The loop has counted all parameters by now, so wanted is also the index of the first
        // surplus one.
        if (Parameters_.size() > wanted)
            Fail(wxString::Format(_("%s takes only %s; %s is one argument too many"),
                                  Command_.Name, ParameterNames(Command_),
                                  Quoted(Parameters_[wanted])));
    }

    const Command& Command_;
    const CommandWords& Words_;
    std::size_t Next_ = 1;
    CommandWords Parameters_;
    CheckedWords Checked_;
};

} // namespace

CheckedWords CheckCommandWords(const Command& command, const CommandWords& words)
{
    return WordReader(command, words).Read();
}
