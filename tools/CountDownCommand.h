#pragma once

#include <QString>

#include <cstdint>
#include <map>
#include <optional>
#include <string>

// The broadcast command maps of the count-down and the buzzer, and the reading of their texts.
namespace CountDownCommand {

// The count-down command this client sends: "type" "CountDown", "CId", "Cstatus", "Ctime".
std::map<std::string, std::string> countDown(int64_t senderId, int64_t status, int64_t seconds);

// A received count-down command as the windows take it.
struct Received
{
    int64_t status = 0;
    int64_t seconds = 0;
};
// Reads "Cstatus" and "Ctime" of a received map. A map without either key, or whose status is no
// number, is not a count-down command; a run (status 1) without a time above 0 is refused, since
// nothing can count down from 00:00. Other keys are not looked at.
std::optional<Received> read(const std::map<std::string, std::string> &cmd);

// A text read as an integer: leading white space, an optional sign and the digits that follow;
// no digits read 0, and a number beyond 64 bits is held at the nearest limit.
int64_t integerValue(const QString &text);

} // namespace CountDownCommand
