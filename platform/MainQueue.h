#pragma once

#include <functional>

// The program's main queue: work handed to the main thread and run from its event loop, after
// the caller has returned, in the order it was handed over.
namespace MainQueue {

void async(std::function<void()> work);
void asyncAfter(int milliseconds, std::function<void()> work);
bool isMainThread();

} // namespace MainQueue
