// SPDX-License-Identifier: GPL-3.0-or-later
// A drive of one small game whose lock the test holds, as another zandrel's change under way
// holds it: a command started meanwhile must wait for the test to let it go.
#pragma once

#include <gtest/gtest.h>

#include "CliDrive.h"
#include "DriveFolder.h"
#include "FolderLock.h"
#include "TempDir.h"

template <class Case>
class LockedDrive : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override
    {
        WriteListFile(drive.Path(), {game});
        WriteSmallGame(drive.Path(), game, 100);
        lock = FolderLock::TryTake(folder, error);
        ASSERT_TRUE(lock.Held()) << error;
    }

    TempDir drive;
    GameEntry game = Record("Game", "SLUS_200.00", 1);
    DriveFolder folder{wxString::FromUTF8(drive.Path())};
    int error = 0;
    FolderLock lock;
};
