// SPDX-License-Identifier: GPL-3.0-or-later
// The conversion worker: checks the image, reads its boot id, writes every part at the same
// time, watches them and registers the game. Its reports reach the screen (or any other
// ConversionReport) on the thread that runs the conversion, never from the worker itself.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>

#include <wx/string.h>
#include <wx/thread.h>

#include "ConversionReport.h"
#include "DriveFolder.h"
#include "FolderLock.h"
#include "GameEntry.h"
#include "ImageChecks.h"
#include "ImageFile.h"
#include "PartWriter.h"
#include "ReportQueue.h"
#include "RunConversion.h"
#include "RunLoop.h"
#include "StopToken.h"
#include "zandrelProcess.h"

class wxWindow;

class ProcessingThread : public wxThread, public zandrelProcess {
public:
    ProcessingThread();
    ~ProcessingThread() override;

    // The run under the "Processing ISO file" progress dialog; defined by the GUI program.
    // `mediaType` is the media's name, "DVD" or "CD".
    bool RunWithProgress(wxWindow* parent, wxString isoPath, wxString folder, wxString gameName,
                         wxString mediaType, GameLayout layout = GameLayout::Split);

    // The whole run, waited for the way `waiter` waits; every report is carried out on the
    // calling thread. Returns Result.
    bool RunWith(const ConversionRequest& request, ConversionReport& report, Waiter& waiter);

    wxString IsoPath;
    wxString FolderPath;
    wxString GameName;
    wxString MediaType;
    std::atomic<bool> Result{false};
    std::atomic<bool> Done{false};
    std::atomic<bool> WorkerOwnsProgress{false};
    int PollInterval = 500;
    std::chrono::milliseconds TextPause = ReadingPause;  // after each check text

protected:
    ExitCode Entry() override;

private:
    friend class ConversionWatch;  // the run loop's view of the worker

    // The pieces of the run, all called on the thread that runs the conversion:
    // Start stores the request and starts the worker (false when it could not be started);
    // Deliver carries out the reports sent so far, then passes on the report's stop request;
    // Finish waits for the worker, delivers its last reports and returns Result.
    bool Start(const ConversionRequest& request);
    void Deliver(ConversionReport& report);
    void WaitForReports(std::chrono::milliseconds timeout);
    bool Ended() const { return Ended_.load(); }
    void RequestStop();
    bool Finish(ConversionReport& report);

    void Convert();
    // The game written as part files and registered in ul.cfg; false when the run failed or
    // was stopped.
    bool AddParts(const wxString& bootId, const std::string& nameBytes, std::int64_t imageSize);
    // The game written as one plain image file into the media's image folder (IsoFileAdd.cpp):
    // to "<name>.new" beside, renamed to its name at the end; false when the run failed or was
    // stopped, the ".new" gone.
    bool AddIsoFile(const wxString& bootId, const std::string& nameBytes, std::int64_t imageSize);
    // Under the lock: the media's image folder, made where the drive has none (`made` says so).
    std::optional<DriveFolder> LockedImageFolder(const DriveFolder& drive, bool anyCase,
                                                 bool& made);
    // The ".new" written whole into `folder` and renamed to `fileName`.
    bool WriteIsoFile(const DriveFolder& drive, const DriveFolder& folder,
                      const std::string& fileName, std::int64_t imageSize);
    // Under the lock: the image folder this run made goes again, if it is still empty.
    void RemoveMadeFolder(const DriveFolder& drive);
    // Under the lock: the ".new" file made and its space reserved.
    bool MakeIsoFile(const DriveFolder& drive, PartWriter& writer);
    // Under the lock: the ".new" file renamed to `fileName`, over an older file of that name,
    // and the loader's cache of the folder gone.
    bool PutIsoFileInPlace(const DriveFolder& drive, const DriveFolder& folder, PartWriter& writer,
                           const std::string& newName, const std::string& fileName);
    // Each check fails the run and yields nothing when it does not pass.
    // The checks of the image up to its boot id; the handles stay open for the whole run.
    // `dataBytes` is set for an image whose data is not its file's bytes (raw, compressed).
    // The image is opened here, once, as Image_.
    std::optional<wxString> CheckedBootId(IsoImageHandle& image, IsoStatHandle& systemCnf,
                                          std::optional<std::int64_t>& dataBytes);
    // Image_ opened; false (the run failed) when it cannot be, or is no regular file.
    bool OpenedImage(ImageFileKind kind);
    // A plain ISO, through the library: system.cnf's first block.
    std::optional<std::vector<unsigned char>> CheckedPlainBlock(IsoImageHandle& image,
                                                                IsoStatHandle& systemCnf);
    // The game name's UTF-8 bytes, when they fit a record.
    std::optional<std::string> CheckedNameBytes();
    // "File does'nt exist." and, on the next line, the file.
    wxString MissingImageText() const;
    // Where the new parts go: beside a game already on the drive (or where there is none),
    // or, with no room for both, in the old game's place. Checked first: the image is none of
    // the parts, and the game fits.
    enum class Room { Beside, InsteadOfOld };
    std::optional<Room> RoomFor(const DriveFolder& drive, const struct stat& image,
                                std::int64_t imageSize, const std::vector<wxString>& partNames,
                                const std::vector<wxString>& besideNames);
    // The folder's lock, waited for with a stop request; a failure other than a stop is
    // reported.
    FolderLock LockFolder(const DriveFolder& drive);
    // Under the lock: the list as it is now, readable and with no other game of the record's
    // name; false (the run failed) otherwise.
    bool ListTakes(const DriveFolder& drive, const GameEntry& record,
                   std::vector<GameEntry>& entries);
    // Under the lock: the list is readable, the old game has given up its place where it must,
    // and every part file is made. False when the run failed or was stopped.
    bool MakeParts(const DriveFolder& drive, PartWriter& writer, Room room,
                   const GameEntry& record, const wxString& stem);
    // Writes every part; false when the run failed or was stopped, the files it wrote gone.
    // Fails too when the image is no longer the file that was checked.
    bool WriteParts(PartWriter& writer, std::int64_t imageSize);
    // Under the lock: the new parts take the old ones' place (the old ones that the new game
    // has no part for go too) and the record goes in (PartSwap.h says in which order), or, on
    // any failure, the old game stays as it was.
    bool PutInPlace(const DriveFolder& drive, PartWriter& writer,
                    const std::vector<wxString>& written, const std::vector<wxString>& partNames,
                    const wxString& stem, const GameEntry& record);
    void Say(const wxString& text);
    void Fail(const wxString& text);
    std::nullopt_t Failed(const wxString& text);  // Fail, for a check that yields a value
    bool Refused(const wxString& text);           // Fail, for a step that yields whether it went
    bool Passed(const Outcome& step);             // Fail with a step's reason unless it is Ok
    bool StopAsked() const { return StopAsked_.load(); }

    // The image as it was checked, open from the first check to the run's end: every part is
    // copied from it.
    std::unique_ptr<ImageFile> Image_;
    GameMedia Media_ = GameMedia::Dvd;  // what the record is written with
    GameLayout Layout_ = GameLayout::Split;
    IsoNaming Naming_ = IsoNaming::Id;
    ReportQueue Reports_;
    StopToken Stop_;                      // workers look at it between blocks
    std::atomic<bool> StopAsked_{false};  // the caller asked to stop (not a failure)
    std::atomic<bool> Ended_{false};
    bool Created_ = false;
    bool Started_ = false;
    bool Joined_ = false;
};
