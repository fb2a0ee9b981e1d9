#pragma once

// The lottery's result model lives with its twin, the random pick's, in one place.
#include "tools/DrawDataModel.h"
