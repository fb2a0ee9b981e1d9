#pragma once

#include "frameworks/libPramoxOSX/demo/DemoStudent.h"

#include <span>

namespace pramox::demo {

// The makers of the demo students' topics, one DemoPeer<Topic>.cpp each.
std::unique_ptr<DemoTopic> makeDemoPeerChat(DemoStudent &student);
std::unique_ptr<DemoTopic> makeDemoPeerHands(DemoStudent &student);
std::unique_ptr<DemoTopic> makeDemoPeerCards(DemoStudent &student);
std::unique_ptr<DemoTopic> makeDemoPeerNavigation(DemoStudent &student);
std::unique_ptr<DemoTopic> makeDemoPeerVotes(DemoStudent &student);
std::unique_ptr<DemoTopic> makeDemoPeerRollCall(DemoStudent &student);
std::unique_ptr<DemoTopic> makeDemoPeerBuzzer(DemoStudent &student);
std::unique_ptr<DemoTopic> makeDemoPeerSpeech(DemoStudent &student);

// Every topic a demo student has, in the order its events reach them.
std::span<const DemoTopicMaker> demoTopics();

} // namespace pramox::demo
