// SPDX-License-Identifier: GPL-3.0-or-later
#include "zandrelProcess.h"

#include "GameNameCrc.h"

// Passes the name to the free function; the leading :: keeps the method from calling itself.
std::uint32_t zandrelProcess::GameNameCrc(const char* name) const
{
    return ::GameNameCrc(name);
}
