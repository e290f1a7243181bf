// SPDX-License-Identifier: GPL-3.0-or-later
// Every sizer item of the dialog against the layout it was drawn with: same proportion and
// border, and the drawn flags minus exactly those that wxWidgets 3.2 ignores and asserts on.
#include <ostream>
#include <vector>

#include <wx/debug.h>
#include <wx/sizer.h>

#include "UiTestSupport.h"

namespace {

struct SizerItemCase {
    const char* Name;
    std::vector<size_t> Path;  // item indexes from the dialog's top sizer down
    int ParentOrient;          // direction of the sizer the item sits in
    int Proportion;
    int DrawnFlags;            // the flags of the layout as drawn for the 2.8 toolkit
    int Dropped;               // the part of them that 3.2 refuses
    DialogWidget Window;  // the widget of the item; nullptr for a sizer item
    bool StaticBox;            // for a sizer item: a box with a frame (else a plain row)
};

void PrintTo(const SizerItemCase& c, std::ostream* os)
{
    *os << c.Name;
}

constexpr int H = wxHORIZONTAL;
constexpr int V = wxVERTICAL;
constexpr int CV = wxALIGN_CENTER_VERTICAL;
constexpr int CH = wxALIGN_CENTER_HORIZONTAL;
constexpr int R = wxALIGN_RIGHT;
constexpr int B = wxALIGN_BOTTOM;
constexpr int X = wxEXPAND;
constexpr int A = wxALL;

// Top sizer: 0 ISO box, 1 folder box, 2 game box (media row, name row), 3 layout box (layout row,
// a spacer), 4 grid box, 5 button row.
const SizerItemCase Items[] = {
    {"01_IsoPathLabel", {0, 0, 0}, H, 1, A | CV, 0, WidgetOf<&zandrelDialog::IsoPathLabel>, false},
    {"02_IsoPathText", {0, 0, 1}, H, 4, A | CH | CV, 0, WidgetOf<&zandrelDialog::IsoPathText>, false},
    {"03_BrowseIsoButton", {0, 0, 2}, H, 2, A | R | CV, R, WidgetOf<&zandrelDialog::BrowseIsoButton>, false},
    {"04_IsoRow", {0, 0}, H, 1, X | CH, CH, nullptr, false},
    {"05_IsoBox", {0}, V, 0, A | X | CH, CH, nullptr, true},
    {"06_FolderLabel", {1, 0, 0}, H, 1, A | CV, 0, WidgetOf<&zandrelDialog::FolderLabel>, false},
    {"07_FolderPathText", {1, 0, 1}, H, 4, A | CH | CV, 0, WidgetOf<&zandrelDialog::FolderPathText>, false},
    {"08_BrowseFolderButton", {1, 0, 2}, H, 2, A | R | CV, R, WidgetOf<&zandrelDialog::BrowseFolderButton>, false},
    {"09_FolderRow", {1, 0}, H, 1, B, 0, nullptr, false},
    {"10_FolderBox", {1}, V, 0, A | X | CH | CV, CH | CV, nullptr, true},
    {"11_MediaTypeLabel", {2, 0, 0}, H, 1, A | CV, 0, WidgetOf<&zandrelDialog::MediaTypeLabel>, false},
    {"12_MediaTypeChoice", {2, 0, 1}, H, 3, A | R | CV, R, WidgetOf<&zandrelDialog::MediaTypeChoice>, false},
    {"13_MediaRow", {2, 0}, H, 1, X | CH | CV, CH | CV, nullptr, false},
    {"14_GameNameLabel", {2, 1, 0}, H, 1, A | CV, 0, WidgetOf<&zandrelDialog::GameNameLabel>, false},
    {"15_GameNameText", {2, 1, 1}, H, 3, A | R | CV, R, WidgetOf<&zandrelDialog::GameNameText>, false},
    {"16_NameRow", {2, 1}, H, 1, X | R | CV, R | CV, nullptr, false},
    {"17_GameBox", {2}, V, 0, A | X | CH | CV, CH | CV, nullptr, true},
    {"18_GamesGrid", {4, 0}, H, 1, A | X | CH, CH, WidgetOf<&zandrelDialog::GamesGrid>, false},
    {"19_GridBox", {4}, V, 1, A | X | CH | B, CH | B, nullptr, true},
    {"20_ProcessButton", {5, 0}, H, 1, A | X | R | CV, R | CV, WidgetOf<&zandrelDialog::ProcessButton>, false},
    {"21_ProcessRow", {5}, V, 0, A | R | CV, CV, nullptr, false},
    {"22_LayoutLabel", {3, 0, 0}, H, 1, A | CV, 0, WidgetOf<&zandrelDialog::LayoutLabel>, false},
    {"23_LayoutChoice", {3, 0, 1}, H, 3, A | CV, 0, WidgetOf<&zandrelDialog::LayoutChoice>, false},
    {"24_LayoutRow", {3, 0}, H, 1, X, 0, nullptr, false},
    {"25_LayoutBox", {3}, V, 0, A | X, 0, nullptr, true},
};

// Counts the wx assertions raised while it lives instead of failing the test.
class AssertCounter {
public:
    AssertCounter() : previous_(wxSetAssertHandler(&AssertCounter::Count)) { count_ = 0; }
    ~AssertCounter() { wxSetAssertHandler(previous_); }
    int Raised() const { return count_; }

private:
    static void Count(const wxString&, int, const wxString&, const wxString&, const wxString&)
    {
        ++count_;
    }
    static int count_;
    wxAssertHandler_t previous_;
};
int AssertCounter::count_ = 0;

// How many assertions adding an item with `flags` to a fresh box sizer of `orient` raises.
int AssertionsFor(int orient, int flags)
{
    wxBoxSizer sizer(orient);
    AssertCounter counter;
    sizer.Add(10, 10, 1, flags, 5);
    return counter.Raised();
}

class SizerItemTest : public DialogTest, public ::testing::WithParamInterface<SizerItemCase> {};

} // namespace

TEST_P(SizerItemTest, KeepsTheDrawnFlagsThatTheToolkitAccepts)
{
    const SizerItemCase& c = GetParam();
    wxSizer* parent = dialog->GetSizer();
    wxSizerItem* item = nullptr;
    for (size_t i = 0; i < c.Path.size(); ++i) {
        ASSERT_NE(parent, nullptr);
        item = parent->GetItem(c.Path[i]);
        ASSERT_NE(item, nullptr) << "step " << i;
        if (i + 1 < c.Path.size())
            parent = item->GetSizer();
    }
    auto* box = dynamic_cast<wxBoxSizer*>(parent);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetOrientation(), c.ParentOrient);
    if (c.Window) {
        EXPECT_EQ(item->GetWindow(), c.Window(*dialog));
    } else {
        ASSERT_NE(item->GetSizer(), nullptr);
        EXPECT_EQ(dynamic_cast<wxStaticBoxSizer*>(item->GetSizer()) != nullptr, c.StaticBox);
    }
    EXPECT_EQ(item->GetProportion(), c.Proportion);
    EXPECT_EQ(item->GetBorder(), 5);
    EXPECT_EQ(item->GetFlag(), c.DrawnFlags & ~c.Dropped);
}

TEST_P(SizerItemTest, DropsExactlyWhatTheToolkitRefuses)
{
    const SizerItemCase& c = GetParam();
    const int kept = c.DrawnFlags & ~c.Dropped;
    EXPECT_EQ(AssertionsFor(c.ParentOrient, kept), 0);
    if (c.Dropped) {
        EXPECT_GT(AssertionsFor(c.ParentOrient, c.DrawnFlags), 0);
    }
    // Each dropped flag alone is already refused: nothing more was taken out than needed.
    for (int bit = 1; bit <= c.Dropped; bit <<= 1) {
        if (c.Dropped & bit) {
            EXPECT_GT(AssertionsFor(c.ParentOrient, kept | bit), 0) << "flag 0x" << std::hex << bit;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(DrawnLayout, SizerItemTest, ::testing::ValuesIn(Items),
                         [](const auto& info) { return std::string(info.param.Name); });
