/*
 * Turns count-down values into a text map for broadcasting and turns a received map back into
 * numbers. The status must be a whole number, but the time goes through the lenient integerValue
 * alone, so a time of "12abc" is taken as 12 and "abc" as 0.
 */
#include "tools/CountDownCommand.h"

#include <limits>

namespace CountDownCommand {

std::map<std::string, std::string> countDown(int64_t senderId, int64_t status, int64_t seconds)
{
    return {{"type", "CountDown"},
            {"CId", std::to_string(senderId)},
            {"Cstatus", std::to_string(status)},
            {"Ctime", std::to_string(seconds)}};
}

std::optional<Received> read(const std::map<std::string, std::string> &cmd)
{
    const auto status = cmd.find("Cstatus");
    const auto time = cmd.find("Ctime");
    if (status == cmd.end() || time == cmd.end())
        return std::nullopt;
    const QString statusText = QString::fromStdString(status->second).trimmed();
    bool number = false;
    statusText.toLongLong(&number);
    if (!number)
        return std::nullopt;
    Received received{.status = integerValue(statusText),
                      .seconds = integerValue(QString::fromStdString(time->second))};
    if (received.status == 1 && received.seconds <= 0)
        return std::nullopt;
    return received;
}

int64_t integerValue(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == u'+' || text.at(i) == u'-')) {
        negative = text.at(i) == u'-';
        ++i;
    }
    constexpr int64_t largest = std::numeric_limits<int64_t>::max();
    int64_t value = 0;
    bool saturated = false;
    for (; i < text.size() && text.at(i) >= u'0' && text.at(i) <= u'9'; ++i) {
        const int digit = text.at(i).unicode() - u'0';
        // Tested before multiplying, so that value * 10 + digit cannot overflow. With value at
        // 922337203685477580 a digit 7 still fits, while 8 saturates.
        if (value > (largest - digit) / 10) {
            saturated = true;
            break;
        }
        value = value * 10 + digit;
    }
    // A negative number saturates to the lowest value, which is also the exact answer for
    // -9223372036854775808.
    if (saturated)
        return negative ? std::numeric_limits<int64_t>::min() : largest;
    return negative ? -value : value;
}

} // namespace CountDownCommand
