// SPDX-License-Identifier: GPL-3.0-or-later
// The "Processing ISO file" dialog while a real image is copied: its gauge, and what its abort
// button, Escape and its close box do to a copy under way.
#include <functional>
#include <set>
#include <vector>

#include <wx/gauge.h>
#include <wx/progdlg.h>
#include <wx/regex.h>
#include <wx/uiaction.h>

#include "AddedCommandsSupport.h"
#include "Fat32Image.h"

namespace {

const wxString StoppedText = wxT("Conversion stopped; nothing was added.");
const wxString AddedText = wxT("Game added to the current list.");

wxGauge* GaugeOf(wxWindow& window)
{
    for (wxWindow* child : window.GetChildren())
        if (auto* gauge = dynamic_cast<wxGauge*>(child))
            return gauge;
    return nullptr;
}

bool Copying(const wxProgressDialog& progress)
{
    return progress.GetMessage().StartsWith(wxT("Writing game parts"));
}

// The user's ways of asking the dialog to stop, through the X server as a person's would go.
struct CancelWay {
    const char* Label;
    std::function<void(wxProgressDialog&)> Cancel;
};

void PrintTo(const CancelWay& c, std::ostream* os)
{
    *os << c.Label;
}

void ClickAbort(wxProgressDialog& progress)
{
    wxWindow* abort = progress.FindWindow(wxID_CANCEL);
    ASSERT_TRUE(abort);
    wxUIActionSimulator mouse;
    mouse.MouseMove(abort->ClientToScreen(wxPoint(abort->GetClientSize().x / 2,
                                                  abort->GetClientSize().y / 2)));
    mouse.MouseClick();
}

void PressEscape(wxProgressDialog& progress)
{
    progress.Raise();
    if (wxWindow* abort = progress.FindWindow(wxID_CANCEL))
        abort->SetFocus();
    wxUIActionSimulator().Char(WXK_ESCAPE);
}

const CancelWay AbortClick{"abortClick", ClickAbort};
const CancelWay EscapeKey{"escapeKey", PressEscape};

class ProgressDialog : public AddedCommandsTest {
protected:
    // The fields filled for an image of two parts, which takes a while to copy.
    void FillFields(const std::string& name, const std::string& bootId = "SLUS_123.45")
    {
        ChooseFolder(drive.Path());
        dialog->IsoPathText->SetValue(wxString::FromUTF8(
            MakeImage("large.iso", bootId, (std::int64_t(1) << 30) + 5000000)));
        dialog->GameNameText->SetValue(wxString::FromUTF8(name));
    }
    // Cancels the way given once, as soon as the copy shows its first figures.
    std::unique_ptr<ProgressSeen> CancelWhenCopying(const CancelWay& way)
    {
        return std::make_unique<ProgressSeen>([this, way](wxProgressDialog& shown) {
            if (!Cancelled && Copying(shown)) {
                Cancelled = true;
                way.Cancel(shown);
            }
        });
    }

    wxCommandEvent click;
    bool Cancelled = false;
};

TEST_F(ProgressDialog, GaugeShowsTheCopiedShare)
{
    FillFields("Game");
    std::set<int> values;
    ProgressSeen seen([&](wxProgressDialog& shown) {
        if (wxGauge* gauge = GaugeOf(shown); gauge && Copying(shown))
            values.insert(gauge->GetValue());
    });
    ShownMessage box;
    wxTEST_DIALOG(dialog->OnProcessClick(click), MessageBoxCapture(box));
    EXPECT_EQ(box.Message, AddedText);
    ASSERT_FALSE(values.empty()) << "the copy's figures never showed";
    const bool between = std::any_of(values.begin(), values.end(),
                                     [](int value) { return value > 0 && value < 100; });
    EXPECT_TRUE(between) << "the gauge showed only " << *values.begin() << " to "
                         << *values.rbegin() << " while the parts were copied";
    EXPECT_LT(*values.rbegin(), 100) << "a full gauge hides the dialog before the end";
}

// Adds the game of the filled fields; each text the copy showed, in order, once.
std::vector<wxString> AddedShowing(zandrelDialog& dialog)
{
    std::vector<wxString> texts;
    ProgressSeen seen([&texts](wxProgressDialog& shown) {
        if (Copying(shown) && (texts.empty() || texts.back() != shown.GetMessage()))
            texts.push_back(shown.GetMessage());
    });
    wxCommandEvent click;
    ShownMessage box;
    wxTEST_DIALOG(dialog.OnProcessClick(click), MessageBoxCapture(box));
    EXPECT_EQ(box.Message, AddedText);
    return texts;
}

// Below the parts and the percentage, the rate and the time left as zandrel-cli shows them.
TEST_F(ProgressDialog, ShowsTheRateAndTheTimeLeftBelowTheParts)
{
    FillFields("Game");
    const std::vector<wxString> texts = AddedShowing(*dialog);
    ASSERT_GE(texts.size(), 2u) << "the copy's figures never showed twice";
    const wxRegEx rate(wxT("^Writing game parts ->  [0-9] / 2   [0-9.]+ %\n"
                           "([0-9]+\\.[0-9] MB/s  [0-9]+:[0-9][0-9]|--\\.- MB/s  --:--) left$"),
                       wxRE_ADVANCED);
    for (const wxString& text : texts)
        EXPECT_TRUE(rate.Matches(text)) << text;
    EXPECT_TRUE(texts.back().Contains(wxT(" MB/s  0:0"))) << "once the copy ran: " << texts.back();
}

// fusefat reserves no space, so the parts are written one after another: the dialog names the
// part being written rather than the count of parts left, which stays at the total meanwhile.
TEST_F(ProgressDialog, OnADriveThatTakesPartsOneAfterAnotherShowsThePartBeingWritten)
{
    Fat32Image fat(64);
    REQUIRE_FAT32(fat);
    ASSERT_TRUE(fat.Mount());
    ChooseFolder(fat.MountPoint());
    dialog->IsoPathText->SetValue(wxString::FromUTF8(MakeImage("game.iso", "SLUS_123.45", 24 << 20)));
    dialog->GameNameText->SetValue(wxT("Game"));
    const std::vector<wxString> texts = AddedShowing(*dialog);
    ASSERT_FALSE(texts.empty()) << "the copy's figures never showed";
    EXPECT_TRUE(texts.front().StartsWith(wxT("Writing game parts -> part 1 of 1   ")))
        << texts.front();
    EXPECT_TRUE(texts.back().StartsWith(wxT("Writing game parts ->  0 / 1   100.00 %")))
        << texts.back();
    ASSERT_TRUE(fat.Unmount());
}

class EarlyCancel : public ProgressDialog, public ::testing::WithParamInterface<CancelWay> {};

// Soon after the copy began a stop loses little: it is not asked about, but told afterwards.
TEST_P(EarlyCancel, StopsAtOnceAndSaysSo)
{
    FillFields("Game");
    const auto watch = CancelWhenCopying(GetParam());
    ShownMessage box;
    // One box only: a question before it would be taken for it.
    wxTEST_DIALOG(dialog->OnProcessClick(click), MessageBoxCapture(box));
    ASSERT_TRUE(Cancelled);
    EXPECT_EQ(box.Count, 1);
    EXPECT_EQ(box.Message, StoppedText);
    EXPECT_EQ(box.Style & wxICON_MASK, wxICON_INFORMATION);
    EXPECT_TRUE(ListNames(drive.Path()).empty());
    EXPECT_EQ(dialog->GamesGrid->GetNumberRows(), 0);
}

INSTANTIATE_TEST_SUITE_P(Ways, EarlyCancel, ::testing::Values(AbortClick, EscapeKey),
                         [](const auto& info) { return info.param.Label; });

// Past the threshold (none here, which the question alone depends on) the user is asked;
// "No" lets the copy go on, and the game is added whole.
TEST_F(ProgressDialog, LateCancelAsksAndNoGoesOn)
{
    const AskEveryStop asked;
    FillFields("My Game");
    const auto watch = CancelWhenCopying(EscapeKey);
    ShownMessage question, box;
    wxTEST_DIALOG(dialog->OnProcessClick(click), MessageBoxCapture(question, wxID_NO),
                  MessageBoxCapture(box));
    ASSERT_TRUE(Cancelled);
    EXPECT_EQ(question.Message,
              wxT("Stop converting \"My Game\"? The parts written so far are removed."));
    EXPECT_EQ(question.Style & (wxYES_NO | wxCANCEL), wxYES_NO);
    EXPECT_TRUE(question.OverProgressDialog) << "a box under the application-modal progress dialog";
    EXPECT_EQ(box.Message, AddedText);
    ASSERT_EQ(dialog->GamesGrid->GetNumberRows(), 1);
    EXPECT_EQ(dialog->GamesGrid->GetCellValue(0, 0), wxT("My Game"));
    EXPECT_EQ(dialog->GamesGrid->GetCellValue(0, 2), wxT("1.00 GB"));
    EXPECT_EQ(ListNames(drive.Path()).size(), 3u) << "two parts and ul.cfg";
}

// "Yes" stops as a stop always did: a re-add leaves the game already there as it was.
TEST_F(ProgressDialog, LateCancelAsksAndYesKeepsTheOldGame)
{
    AddGame(MakeImage("old.iso", "SLUS_123.45"), "Game");
    ChooseFolder(drive.Path());
    ASSERT_EQ(dialog->GamesGrid->GetNumberRows(), 1);
    const std::vector<std::string> before = ListNames(drive.Path());
    const std::string listBefore = ReadBytes(drive.File("ul.cfg"));
    const AskEveryStop asked;
    FillFields("Game");
    const auto watch = CancelWhenCopying(AbortClick);
    ShownMessage question, box;
    wxTEST_DIALOG(dialog->OnProcessClick(click), MessageBoxCapture(question, wxID_YES),
                  MessageBoxCapture(box));
    ASSERT_TRUE(Cancelled);
    EXPECT_EQ(question.Message, wxT("Stop converting \"Game\"? The parts written so far are removed."));
    EXPECT_TRUE(question.OverProgressDialog);
    EXPECT_EQ(box.Message, StoppedText);
    EXPECT_EQ(ListNames(drive.Path()), before) << "no part of the stopped copy is left";
    EXPECT_EQ(ReadBytes(drive.File("ul.cfg")), listBefore);
    EXPECT_EQ(dialog->GamesGrid->GetNumberRows(), 1);
}

} // namespace
