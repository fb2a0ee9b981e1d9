#pragma once

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>

// What a seat tile offers for its count view: the like count on a teacher tile, the medal count
// on an interactive tile. The tile writes the text and sizes its count view for it.
class PraiseCountTile
{
public:
    virtual ~PraiseCountTile() = default;
    virtual void setPraiseCount(const QString &count) = 0;
};

namespace PraiseCounts {

// The tile of a user on a teacher seat (rostrum) or an interactive seat; null when none.
using TileLookup = std::function<PraiseCountTile *(int64_t userId, bool rostrum)>;

// Writes every count the praise notifications carry into the tile of its user, for as long as the
// context lives: likes ("GetThumsLabelNumber") into teacher tiles, medals
// ("GetCurrentMedalNumber") into interactive tiles.
void observe(QObject *context, TileLookup lookup);

} // namespace PraiseCounts
