// SPDX-License-Identifier: GPL-3.0-or-later
// A real drag: a small GTK drag source of the test's own offers an image file, and the mouse
// (XTest) carries it over "ISO File :" and lets go there, as a file manager's drag would.
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/dataobj.h>
#include <wx/dnd.h>
#include <wx/frame.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include "AddedCommandsSupport.h"

namespace {

// A window that starts dragging `path` as a file when the left button goes down on it.
class FileDragSource : public wxFrame {
public:
    explicit FileDragSource(const wxString& path)
        : wxFrame(nullptr, wxID_ANY, wxT("drag source"), wxPoint(0, 0), wxSize(120, 120),
                  wxBORDER_NONE | wxSTAY_ON_TOP),
          Path_(path)
    {
        Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent&) {
            wxFileDataObject files;
            files.AddFile(Path_);
            wxDropSource source(files, this);
            Result = source.DoDragDrop(wxDrag_CopyOnly);
            Ended = true;
        });
    }

    wxDragResult Result = wxDragNone;
    bool Ended = false;

private:
    wxString Path_;
};

// Over each text field, which GTK makes a drop site of its own (the name field would take the
// file's URI as text), and over a label, where the dialog's own target takes the drop.
class RealDrag : public AddedCommandsTest, public ::testing::WithParamInterface<DropSite> {};

TEST_P(RealDrag, OfAnImageFillsTheFields)
{
    const std::string image = MakeImage("SLUS_209.46.Dragged.iso", "SLUS_209.46");
    auto* source = new FileDragSource(wxString::FromUTF8(image));
    source->Show();
    dialog->Raise();
    PumpEvents();

    const wxPoint from = source->ClientToScreen(wxPoint(60, 60));
    wxWindow* site = GetParam().Of(*dialog);
    const wxSize size = site->GetClientSize();
    const wxPoint to = site->ClientToScreen(wxPoint(size.x / 2, size.y / 2));
    // The mouse's way, one step per tick of the GUI's own timer: the drag runs its own loop
    // from the press on, and the timer keeps ticking in it.
    std::vector<std::function<void(wxUIActionSimulator&)>> steps;
    steps.push_back([from](wxUIActionSimulator& mouse) { mouse.MouseMove(from); });
    steps.push_back([](wxUIActionSimulator& mouse) { mouse.MouseDown(); });
    for (int i = 1; i <= 10; ++i)
        steps.push_back([=](wxUIActionSimulator& mouse) {
            mouse.MouseMove(from + (to - from) * i / 10);
        });
    steps.push_back([to](wxUIActionSimulator& mouse) { mouse.MouseMove(to + wxPoint(2, 0)); });
    steps.push_back([](wxUIActionSimulator& mouse) { mouse.MouseUp(); });
    size_t next = 0;
    wxTimer ticks;
    ticks.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (next < steps.size()) {
            wxUIActionSimulator mouse;
            steps[next++](mouse);
        }
    });
    ticks.Start(30);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!(next == steps.size() && source->Ended) && std::chrono::steady_clock::now() < until)
        PumpEvents();
    ticks.Stop();
    const bool ended = source->Ended;
    const wxDragResult result = source->Result;
    source->Destroy();
    PumpEvents();

    ASSERT_TRUE(ended) << "the drag never started or never ended";
    EXPECT_EQ(result, wxDragCopy);
    EXPECT_EQ(dialog->IsoPathText->GetValue(), wxString::FromUTF8(image));
    EXPECT_EQ(dialog->GameNameText->GetValue(), wxT("Dragged"));
}

// The cases' names, in the order of the sites.
INSTANTIATE_TEST_SUITE_P(
    Sites, RealDrag,
    ::testing::Values(DropSite{"isoField", &WidgetOf<&zandrelDialog::IsoPathText>},
                      DropSite{"nameField", &WidgetOf<&zandrelDialog::GameNameText>},
                      DropSite{"folderField", &WidgetOf<&zandrelDialog::FolderPathText>},
                      DropSite{"label", &WidgetOf<&zandrelDialog::MediaTypeLabel>}),
    WidgetName);

} // namespace
