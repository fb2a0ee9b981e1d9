#pragma once

// The random pick's result model lives with its twin, the lottery's, in one place.
#include "tools/DrawDataModel.h"
