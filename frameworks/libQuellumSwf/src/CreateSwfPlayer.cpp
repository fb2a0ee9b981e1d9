#include "frameworks/libQuellumSwf/include/SwfPlayer.h"

// This build carries no page player: the document area then draws each page's background and
// border only.
SwfPlayerBase *CreateSwfPlayer()
{
    return nullptr;
}
