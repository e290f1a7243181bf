// Files on a drive may come read-only; they get the owner-write bit before they are changed.
#pragma once

#include <string>

// Adds S_IWUSR to the file's mode, keeping every other bit. False when it could not.
bool AddOwnerWriteBit(const std::string& nativePath);
