#include "zandrelProcess.h"

#include "GameNameCrc.h"

std::uint32_t zandrelProcess::GameNameCrc(const char* name) const
{
    return ::GameNameCrc(name);
}
