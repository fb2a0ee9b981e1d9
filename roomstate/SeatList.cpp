/*
 * Reads and edits the comma-joined seat text without keeping any state. Counting, searching,
 * removing and reading ids go through entries(), and the two editing functions return a new text
 * and leave the argument as it was. Seats are matched by comparing text, so an entry "07" is not
 * user 7, although userIds() reads it as 7.
 */
#include "roomstate/SeatList.h"

#include <limits>

namespace SeatList {

QStringList entries(const QString &list)
{
    return list.split(u',');
}

int seatCount(const QString &list)
{
    if (list.isEmpty())
        return 0;
    int count = 0;
    for (const QString &entry : entries(list)) {
        if (!entry.isEmpty())
            ++count;
    }
    return count;
}

bool contains(const QString &list, int64_t userId)
{
    // An empty but non-null list passes this test and still answers false, since its one empty
    // piece never equals the text of a number.
    if (list.isNull())
        return false;
    const QString id = QString::number(userId);
    for (const QString &entry : entries(list)) {
        if (entry == id)
            return true;
    }
    return false;
}

QString appending(const QString &list, int64_t userId)
{
    const QString id = QString::number(userId);
    // No earlier entry is looked for: appending 7 to "7" gives "7,7".
    return list.isEmpty() ? id : list + "," + id;
}

QString removing(const QString &list, int64_t userId)
{
    const QString id = QString::number(userId);
    QStringList kept;
    for (const QString &entry : entries(list)) {
        if (!entry.isEmpty() && entry != id)
            kept.append(entry);
    }
    return kept.join(u',');
}

QList<int64_t> userIds(const QString &list)
{
    QList<int64_t> ids;
    for (const QString &entry : entries(list))
        ids.append(leadingInteger(entry));
    return ids;
}

int64_t leadingInteger(const QString &text)
{
    int i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == u'-' || text.at(i) == u'+')) {
        negative = text.at(i) == u'-';
        ++i;
    }
    // Accumulated as a negative number, so the most negative id fits; a longer run saturates.
    int64_t value = 0;
    for (; i < text.size() && text.at(i) >= u'0' && text.at(i) <= u'9'; ++i) {
        const int digit = text.at(i).unicode() - u'0';
        // Tested before the multiplication, which would overflow. At -922337203685477580 a digit 8
        // still fits and gives the minimum exactly, while a 9 saturates.
        if (value < (std::numeric_limits<int64_t>::min() + digit) / 10)
            return negative ? std::numeric_limits<int64_t>::min()
                            : std::numeric_limits<int64_t>::max();
        value = value * 10 - digit;
    }
    if (negative)
        return value;
    // The minimum has no positive counterpart, so an unsigned "9223372036854775808" answers the
    // maximum.
    return value == std::numeric_limits<int64_t>::min() ? std::numeric_limits<int64_t>::max()
                                                        : -value;
}

} // namespace SeatList
