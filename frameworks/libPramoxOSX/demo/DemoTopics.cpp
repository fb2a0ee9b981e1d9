#include "frameworks/libPramoxOSX/demo/DemoTopics.h"

namespace pramox::demo {

std::span<const DemoTopicMaker> demoTopics()
{
    // A new topic adds its maker here (and its file to the library's sources).
    static constexpr DemoTopicMaker makers[] = {
        makeDemoPeerChat,
        makeDemoPeerHands,
        makeDemoPeerCards,
        makeDemoPeerNavigation,
        makeDemoPeerVotes,
        makeDemoPeerRollCall,
        makeDemoPeerBuzzer,
        makeDemoPeerSpeech,
    };
    return makers;
}

} // namespace pramox::demo
