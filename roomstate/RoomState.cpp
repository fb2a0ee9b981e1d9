/*
 * Moves class settings between the user defaults, the room's properties and the room data, driven
 * by the ClassSettings table. initUserSetting fills the properties from the defaults,
 * initUserControl publishes them, and takeClassSetting brings a received value back into both. The
 * file also keeps the process-wide pointer to the current room and answers who sits in which seat
 * list.
 */
#include "roomstate/RoomState.h"

#include "bridge/RoomManager.h"
#include "frameworks/libPramoxOSX/include/UserInfo.h"
#include "platform/UserDefaults.h"
#include "roomstate/SeatList.h"

#include <atomic>

namespace {

const RoomState *g_sharedState = nullptr;
// Atomic and static, so the mirror and flip settings can be read from another thread without a
// RoomState. Relaxed order is enough because each flag stands alone and guards no other data.
std::atomic<bool> g_frameMirrored{false};
std::atomic<bool> g_frameFlipped{false};

} // namespace

const RoomState *RoomState::shareRoomState()
{
    return g_sharedState;
}

bool RoomState::frameMirrored()
{
    return g_frameMirrored.load(std::memory_order_relaxed);
}

bool RoomState::frameFlipped()
{
    return g_frameFlipped.load(std::memory_order_relaxed);
}

// Settings other than these two are ignored.
void RoomState::publishFrameSetting(ClassSetting setting, int64_t value)
{
    if (setting == ClassSetting::EnableMirror)
        g_frameMirrored.store(value != 0, std::memory_order_relaxed);
    else if (setting == ClassSetting::EnableFlipp)
        g_frameFlipped.store(value != 0, std::memory_order_relaxed);
}

RoomState::RoomState()
{
    setResolutionIndex(1);
    // The room built last becomes the shared one.
    g_sharedState = this;
}

RoomState::~RoomState()
{
    // An older room destroyed after a newer one was made must not clear the newer one's pointer.
    if (g_sharedState == this)
        g_sharedState = nullptr;
}

// Returns -1 for a missing key, so that a caller can tell "not stored" from a stored false.
int RoomState::getUserSetting(const QString &key) const
{
    const UserDefaults &defaults = UserDefaults::standardUserDefaults();
    if (!defaults.hasKey(key))
        return -1;
    return defaults.boolForKey(key) ? 1 : 0;
}

void RoomState::initUserSetting()
{
    const UserDefaults &defaults = UserDefaults::standardUserDefaults();
    for (const ClassSettingRow &row : ClassSettings::rows()) {
        // Skips PreviewDoc, the one row not restored, leaving its property as it was.
        if (!row.restored)
            continue;
        const QString key = QString::fromLatin1(row.defaultsKey);
        int64_t value = row.byDefault;
        if (row.form == SettingForm::Flag || row.form == SettingForm::ByteFlag) {
            // Flags: the stored object's boolean value.
            const int stored = getUserSetting(key);
            if (stored != -1)
                value = stored;
        } else {
            // Numbers: stored as decimal text; an empty text takes the default, a text that does
            // not begin with a number reads as 0.
            const QString text = defaults.stringForKey(key);
            if (!text.isEmpty())
                value = SeatList::leadingInteger(text);
            // Narrowed as fromRoomData does it, so a stored "-1" becomes 4294967295 either way.
            if (row.form == SettingForm::Minutes)
                value = static_cast<uint32_t>(value);
        }
        setClassSetting(row.setting, value);
    }
}

// Publishes the current properties, so initUserSetting has to run first for the stored choices to
// go out. The device rows have no room-data key and stay local.
void RoomState::initUserControl()
{
    RoomManager *manager = RoomManager::shareRoomManager();
    for (const ClassSettingRow &row : ClassSettings::rows()) {
        if (row.roomDataKey)
            manager->RoomSetData(QString::fromLatin1(row.roomDataKey), classSetting(row.setting));
    }
}

// Property and default are converted separately: a frame rate of 20 gives index 1 in both, while a
// Flag of 256 sets the property to 0 and stores "256".
void RoomState::takeClassSetting(const ClassSettingRow &row, int64_t received)
{
    setClassSetting(row.setting, ClassSettings::fromRoomData(row, received));
    UserDefaults::standardUserDefaults().setObject(QString::fromLatin1(row.defaultsKey),
                                                   ClassSettings::defaultsText(row, received));
}

// A null user is on no seat.
bool RoomState::userWhoOnRostrum(const UserInfo *user) const
{
    return user && SeatList::contains(m_rostrumIdStr, user->m_userId);
}

bool RoomState::userWhoOnAsker(const UserInfo *user) const
{
    return user && SeatList::contains(m_askerIdStr, user->m_userId);
}
