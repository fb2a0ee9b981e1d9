#pragma once

// The memory allocations made so far by this program: a benchmark that links AllocationCount.cpp
// counts every `operator new`, so a frame path can show it allocates nothing.
long allocationCount();
