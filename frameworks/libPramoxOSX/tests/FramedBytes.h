#pragma once

#include "frameworks/libPramoxOSX/src/Frame.h"

#include <string>

// The bytes the line carries for one message: its frame, as a raw socket client writes it.
inline std::string framed(const pramox::Message &message)
{
    std::string out;
    pramox::appendFrame(out, message);
    return out;
}
