#pragma once

#include <cstdint>

// What the share viewer asks of the room around it. The room implements it and hands it to the
// viewer; every call comes on the main thread. The defaults do nothing.
class AsViewRoom
{
public:
    virtual ~AsViewRoom() = default;

    // My share has begun: the side tab bar marks it.
    virtual void onAsSharing() {}
    // The room's tile operation menu goes away while I share.
    virtual void hideVideoOperaView() {}
    // The document view's current tool is switched off.
    virtual void resetCursorStatus() {}
    // The document and note views are shown (true) or hidden.
    virtual void setDocumentsVisible(bool /*visible*/) {}
    // The room's views are laid out again.
    virtual void resetWindowView() {}
    // 0 off, 1 interactive, 2 the collaborative browser shared as a screen.
    virtual int64_t collaborativeMode() const { return 0; }
    // The share has ended, mine or another's.
    virtual void onAsEnded() {}
};

// The media-file panel, which shows the presenter's auxiliary camera in its own frame view.
class AsAuxiliarySink
{
public:
    virtual ~AsAuxiliarySink() = default;

    // Main thread (the share viewer hands frames from other threads over first): one frame of the
    // auxiliary camera; the bytes are the caller's only for the call.
    virtual void OnAsData(const uint8_t *data, uint32_t dataLen, int32_t width, int32_t height) = 0;
    // Main thread: the auxiliary camera begins or ends.
    virtual void onDsBegin() = 0;
    virtual void onDsEnd() = 0;
};
