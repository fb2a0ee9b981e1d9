#pragma once

#include <cstdint>

namespace pramox {

// The room's one media token, which a screen share and a playing media file take in turn.
struct MediaToken
{
    static constexpr int32_t Free = 0;
    static constexpr int32_t ScreenShare = 1;
    static constexpr int32_t MediaFile = 2;

    int64_t holder = 0;
    int32_t code = Free;

    // Free, or already this user's for the same use: the user holds it for that use.
    bool take(int64_t userId, int32_t use)
    {
        if (holder != 0 && (holder != userId || code != use))
            return false;
        holder = userId;
        code = use;
        return true;
    }
    // Frees it when it is held for that use.
    void releaseFrom(int32_t use)
    {
        if (code == use) {
            holder = 0;
            code = Free;
        }
    }
};

} // namespace pramox
