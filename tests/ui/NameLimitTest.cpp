// SPDX-License-Identifier: GPL-3.0-or-later
// The name field and the rename box hold no more bytes of UTF-8 than a record keeps: what is
// typed or pasted beyond is refused there, before anything is converted or renamed.
#include <wx/stattext.h>

#include "GameEntry.h"
#include "GameFiles.h"
#include "UiTestSupport.h"

namespace {

// 日 takes three bytes in UTF-8, é two.
const wxString Nichi = wxString::FromUTF8("\xE6\x97\xA5");
const wxString EAcute = wxString::FromUTF8("\xC3\xA9");

wxString Times(const wxString& text, int count)
{
    wxString all;
    for (int i = 0; i < count; ++i)
        all += text;
    return all;
}

std::size_t Utf8Bytes(const wxString& text)
{
    return text.utf8_str().length();
}

// A paste: the text goes in at the insertion point, as the clipboard's would.
struct Edit {
    const char* Case;
    wxString Start;
    long Insertion;
    wxString Pasted;
    wxString Kept;  // what the field holds afterwards
};

// Test lines name the case, not its bytes (which hold pointers, different in every build).
void PrintTo(const Edit& value, std::ostream* out)
{
    *out << value.Case;
}

class NameFieldEdit : public DialogTest, public ::testing::WithParamInterface<Edit> {};

TEST_P(NameFieldEdit, KeepsAtMost32Bytes)
{
    wxTextCtrl& field = *dialog->GameNameText;
    field.SetValue(GetParam().Start);
    field.SetInsertionPoint(GetParam().Insertion);

    field.WriteText(GetParam().Pasted);
    PumpEvents();

    EXPECT_EQ(field.GetValue(), GetParam().Kept);
    EXPECT_LE(Utf8Bytes(field.GetValue()), 32u);
}

INSTANTIATE_TEST_SUITE_P(
    Pastes, NameFieldEdit,
    ::testing::Values(Edit{"JapaneseCutAtACharacter", wxString(), 0, Times(Nichi, 11),
                           Times(Nichi, 10)},
                      Edit{"AccentsFillTheField", wxString(), 0, Times(EAcute, 16),
                           Times(EAcute, 16)},
                      Edit{"IntoTheMiddleKeepsBothEnds", wxT("AB"), 1, wxString(40, 'x'),
                           wxT("A") + wxString(30, 'x') + wxT("B")},
                      Edit{"NothingFitsOnAFullField", Times(EAcute, 16), 3, wxT("z"),
                           Times(EAcute, 16)}),
    [](const ::testing::TestParamInfo<Edit>& info) { return std::string(info.param.Case); });

wxWindow* FindChild(wxWindow* window, const wxClassInfo* kind)
{
    for (wxWindow* child : window->GetChildren()) {
        if (child->IsKindOf(kind))
            return child;
        if (wxWindow* found = FindChild(child, kind))
            return found;
    }
    return nullptr;
}

wxString Labels(wxWindow* window)
{
    wxString labels;
    for (wxWindow* child : window->GetChildren())
        if (auto* text = dynamic_cast<wxStaticText*>(child))
            labels += text->GetLabel() + wxT("\n");
        else
            labels += Labels(child);
    return labels;
}

// The rename box: the text is pasted into its field, whose result and message are noted.
class PasteIntoRenameBox : public wxExpectModalBase<wxTextEntryDialog> {
public:
    PasteIntoRenameBox(const wxString& pasted, wxString& held, wxString& said)
        : Pasted_(pasted), Held_(held), Said_(said)
    {
    }

protected:
    int OnInvoked(wxTextEntryDialog* box) const override
    {
        auto* field = dynamic_cast<wxTextCtrl*>(FindChild(box, wxCLASSINFO(wxTextCtrl)));
        if (!field)
            return wxID_CANCEL;
        field->WriteText(Pasted_);
        Held_ = field->GetValue();
        Said_ = Labels(box);
        // What its OK button does.
        return box->Validate() && box->TransferDataFromWindow() ? wxID_OK : wxID_CANCEL;
    }

private:
    wxString Pasted_;
    wxString& Held_;
    wxString& Said_;
};

using RenameBox = DialogTest;

TEST_F(RenameBox, HoldsAtMost31BytesAndSaysSo)
{
    TempDir drive;
    const GameEntry game = EntryOf("Alpha", "ul.SLUS_209.46", 1, MediaDVD);
    WriteBytes(drive.File("ul.cfg"), RecordBytes({game}));
    WriteParts(drive.Path(), "Alpha", "SLUS_209.46", 1, 1024);
    wxCommandEvent click(wxEVT_BUTTON, zandrelDialog::ID_BUTTON2);
    wxTEST_DIALOG(dialog->OnBrowseFolderClick(click),
                  wxExpectModal<wxDirDialog>(wxString::FromUTF8(drive.Path())));
    dialog->GamesGrid->SelectRow(0, false);

    wxString held, said;
    wxCommandEvent rename(wxEVT_MENU, zandrelDialog::ID_MENU_RENAME);
    wxTEST_DIALOG(dialog->GetEventHandler()->ProcessEvent(rename),
                  PasteIntoRenameBox(Times(Nichi, 11), held, said));

    EXPECT_EQ(held, Times(Nichi, 10)) << "31 bytes hold ten of them";
    EXPECT_NE(said.Find(wxT("31 bytes")), wxNOT_FOUND) << said;
    EXPECT_EQ(dialog->GamesGrid->GetCellValue(0, 0), Times(Nichi, 10));
}

} // namespace
