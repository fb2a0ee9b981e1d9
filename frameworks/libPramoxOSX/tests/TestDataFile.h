#pragma once

#include "TestPaths.h"

#include <string>

// The path of a file in the library's test data folder.
inline std::string data(const char *name)
{
    return std::string(ORV_TEST_DATA_DIR "/").append(name);
}
