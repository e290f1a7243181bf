// SPDX-License-Identifier: GPL-3.0-or-later
// Files dropped on the dialog: one image fills the fields, several (or a folder of them) are
// added one after the other, a folder dropped on "cfg File Location :" becomes the drive folder.
// A drop with no image in it says why nothing happens.
#include <algorithm>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include <sys/stat.h>

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/translation.h>

#include "ConversionQueue.h"
#include "GamesGridFill.h"
#include "ImageDropTarget.h"
#include "ImageFile.h"
#include "ImageFileName.h"
#include "LayoutChoice.h"
#include "MediaChoice.h"
#include "Quoted.h"
#include "Text.h"
#include "zandrelDialog.h"

namespace {

constexpr size_t NamesInTheQuestion = 20;

bool IsSheetFileName(const wxString& path)
{
    return wxFileName(path).GetExt().Lower() == wxT("cue");
}

// The images less the track files their sheets name: a sheet and its BIN are one game.
wxArrayString WithoutSheetTracks(const wxArrayString& images)
{
    std::set<std::pair<dev_t, ino_t>> tracks;
    for (const wxString& path : images)
        if (IsSheetFileName(path))
            for (const std::string& track : SheetFilePaths(path)) {
                struct stat status {};
                if (::stat(track.c_str(), &status) == 0)
                    tracks.insert({status.st_dev, status.st_ino});
            }
    wxArrayString games;
    for (const wxString& path : images) {
        struct stat status {};
        const std::optional<std::string> native = NativePath(path);
        const bool named = !IsSheetFileName(path) && native &&
                           ::stat(native->c_str(), &status) == 0 &&
                           tracks.count({status.st_dev, status.st_ino}) > 0;
        if (!named)
            games.Add(path);
    }
    return games;
}

// The images among the dropped paths, a folder standing for the images in it (sorted).
wxArrayString DroppedImages(const wxArrayString& files, bool& tookFolder)
{
    wxArrayString images;
    tookFolder = false;
    for (const wxString& path : files) {
        if (wxFileName::DirExists(path)) {
            wxArrayString inFolder;
            wxDir::GetAllFiles(path, &inFolder, wxEmptyString, wxDIR_FILES);
            inFolder.Sort();
            for (const wxString& file : inFolder)
                if (IsImageFileName(file))
                    images.Add(file);
            tookFolder = true;
        } else if (wxFileName::FileExists(path) && IsImageFileName(path)) {
            images.Add(path);
        }
    }
    return WithoutSheetTracks(images);
}

// Why a drop that holds no image adds nothing.
wxString NoImageText(const wxArrayString& files)
{
    const wxString forms = _("zandrel adds .iso, .cue, .bin, .cso and .zso images.");
    if (files.size() != 1)
        return _("None of the dropped files is a disc image.") + wxT(" ") + forms;
    const wxString name = wxFileName(files[0]).GetFullName();
    if (wxFileName::DirExists(files[0]))
        return wxString::Format(_("The folder %s holds no disc image."), Quoted(name)) + wxT(" ") +
               forms;
    if (!wxFileName::FileExists(files[0]))
        return wxString::Format(_("%s cannot be read."), Quoted(name));
    return wxString::Format(_("%s is not a disc image."), Quoted(name)) + wxT(" ") + forms;
}

} // namespace

bool ImageDropTarget::OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& files)
{
    (void)x;
    (void)y;
    // Taken once the drop is over: the program the files came from waits for the drop to end,
    // and a queue of conversions would hold it as long.
    zandrelDialog& dialog = Dialog_;
    const zandrelDialog::DropSite site = Site_;
    Dialog_.CallAfter([&dialog, site, files] { dialog.OnFilesDropped(site, files); });
    return true;
}

void zandrelDialog::OnFilesDropped(DropSite site, const wxArrayString& files)
{
    if (site == DropSite::FolderField && files.size() == 1 && wxFileName::DirExists(files[0])) {
        ChooseDriveFolder(files[0]);
        return;
    }
    bool tookFolder = false;
    const wxArrayString images = DroppedImages(files, tookFolder);
    if (images.empty()) {
        wxMessageBox(NoImageText(files), _("Error"), wxICON_ERROR, this);
        return;
    }
    if (images.size() == 1 && !tookFolder) {
        IsoPathText->SetValue(images[0]);
        FillEmptyName(images[0]);
        ChooseMedia(*MediaTypeChoice, IsCdImageFileName(images[0]) ? GameMedia::Cd : GameMedia::Dvd);
        MediaChosenForImage_ = IsCdImageFileName(images[0]);
        return;
    }
    AddQueued(images);
}

void zandrelDialog::FillEmptyName(const wxString& imagePath)
{
    // A name the user typed for the last image stays: the next one may be another dump of it.
    if (!NameTyped_ || GameNameText->GetValue().empty())
        GameNameText->ChangeValue(GameNameFromFileName(imagePath));
    NameTyped_ = false;
}

void zandrelDialog::ChooseDriveFolder(const wxString& folder)
{
    FolderDialog->SetPath(folder);
    FolderPathText->SetValue(folder);
    ShowDriveNote(folder);
    wxString problem;
    LoadedGames = FillGamesGrid(*GamesGrid, *Process, folder, &problem);
    WatchDriveFolder(folder);
    if (!problem.empty())
        wxMessageBox(problem, _("Error"), wxICON_ERROR, this);
}

void zandrelDialog::AddQueued(const wxArrayString& images)
{
    const wxString folder = FolderPathText->GetValue();
    if (folder.empty()) {
        wxMessageBox(_("Choose the drive folder first: \"cfg File Location :\"."), _("Error"),
                     wxICON_ERROR, this);
        return;
    }
    std::vector<QueuedImage> queue;
    wxString names;
    for (const wxString& path : images) {
        // A BIN/CUE image is a CD; any other takes the media chosen in the dialog.
        const GameMedia media = IsCdImageFileName(path) ? GameMedia::Cd : ChosenMedia(*MediaTypeChoice);
        queue.push_back({path, GameNameFromFileName(path), media, ChosenLayout(*LayoutChoice)});
        if (queue.size() <= NamesInTheQuestion)
            names += wxT("\n  ") + queue.back().GameName;
    }
    if (queue.size() > NamesInTheQuestion)
        names += wxT("\n  ...");
    const wxString question =
        wxString::Format(_("Add these %d games to the drive, one after the other?"),
                         static_cast<int>(queue.size())) + names;
    if (wxMessageBox(question, _("Add games"), wxYES_NO | wxICON_QUESTION, this) != wxYES)
        return;

    // Each game added shows in the grid while the next is written.
    const QueueResult result = RunConversionQueue(this, folder, queue, [this, &folder] {
        LoadedGames = FillGamesGrid(*GamesGrid, *Process, folder);
    });
    LoadedGames = FillGamesGrid(*GamesGrid, *Process, folder);
    wxMessageBox(QueueResultText(result), QueueResultCaption(result),
                 result.Failed.empty() ? wxICON_INFORMATION : wxICON_ERROR, this);
}
