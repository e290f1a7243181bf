// SPDX-License-Identifier: GPL-3.0-or-later
// The image a part worker or writer copies from, opened as a run opens it.
#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "ImageFile.h"

inline std::unique_ptr<ImageFile> HeldImage(const std::string& path)
{
    ImageFileOpening opened = OpenImageFile(wxString::FromUTF8(path));
    EXPECT_TRUE(opened.File) << path << ": " << opened.Problem;
    return std::move(opened.File);
}
