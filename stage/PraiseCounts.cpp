/*
 * Subscribes to the like and medal count notifications and hands each count to the tile that shows
 * its user; the lookup runs anew for every notification, so no tile pointer is kept between them.
 */
#include "stage/PraiseCounts.h"

#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"

#include <QVariantMap>

namespace PraiseCounts {

void observe(QObject *context, TileLookup lookup)
{
    NotificationCenter &center = NotificationCenter::defaultCenter();
    for (const bool rostrum : {true, false}) {
        center.addObserver(context,
                           rostrum ? NotificationNames::GetThumsLabelNumber
                                   : NotificationNames::GetCurrentMedalNumber,
                           [lookup, rostrum](const QVariantMap &info) {
                               // A missing or unreadable userId becomes 0 and is looked up like
                               // another id.
                               const int64_t userId = info.value("userId").toLongLong();
                               if (PraiseCountTile *tile = lookup(userId, rostrum))
                                   tile->setPraiseCount(info.value("number").toString());
                           });
    }
}

} // namespace PraiseCounts
