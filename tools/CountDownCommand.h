#pragma once

#include <QString>

#include <cstdint>
#include <map>
#include <string>

// The broadcast command maps of the count-down and the buzzer, and the reading of their texts.
namespace CountDownCommand {

// The count-down command this client sends: "type" "CountDown", "CId", "Cstatus", "Ctime".
std::map<std::string, std::string> countDown(int64_t senderId, int64_t status, int64_t seconds);

// A text read as an integer: leading white space, an optional sign and the digits that follow;
// no digits read 0, and a number beyond 64 bits is held at the nearest limit.
int64_t integerValue(const QString &text);

} // namespace CountDownCommand
