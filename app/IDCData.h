#pragma once

#include "frameworks/libPramoxOSX/include/RoomRecords.h"

#include <string>

// The program's record of one data centre ("line") of the class service, copied from the
// library's record.
struct IDCData
{
    std::string idcId;
    // UTF-8.
    std::string name;

    static IDCData idacDataWithInfo(const IDCInfo &info) { return {info.id, info.name}; }
};
