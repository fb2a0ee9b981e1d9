/*
 * Builds the topic that follows the presenter's addresses, handing it the student it serves.
 */
#include "frameworks/libPramoxOSX/demo/DemoPeerNavigation.h"

#include "frameworks/libPramoxOSX/demo/DemoTopics.h"

namespace pramox::demo {

std::unique_ptr<DemoTopic> makeDemoPeerNavigation(DemoStudent &student)
{
    return std::make_unique<DemoPeerNavigation>(student);
}

} // namespace pramox::demo
