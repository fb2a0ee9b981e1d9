#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

// A seat list as the room data carries it: decimal user ids joined by "," in seating order, the
// empty text when nobody sits; a list not yet received is a null text.
namespace SeatList {

// The pieces of the text split at ",". The empty text gives one empty piece.
QStringList entries(const QString &list);
// The number of users seated: the non-empty entries. An empty or missing list counts 0.
int seatCount(const QString &list);
// Whether the user's decimal id equals one of the entries exactly (user 12 is not in "112,5").
bool contains(const QString &list, int64_t userId);
// The list with the user appended: the id alone when the list is empty.
QString appending(const QString &list, int64_t userId);
// The list without the user's entries (matched as contains() does), the other non-empty entries
// kept in order and joined with ","; the empty text when nobody is left. Taking a user off is by
// the user id alone: it needs no stage tile of the user.
QString removing(const QString &list, int64_t userId);
// Each entry read as a decimal id, in order; an entry that is not a number reads as 0, so the
// empty list yields the one id 0.
QList<int64_t> userIds(const QString &list);
// The leading decimal number of a text (after blanks, with an optional sign); 0 when none.
int64_t leadingInteger(const QString &text);

} // namespace SeatList
