#pragma once

#include "frameworks/libPramoxOSX/include/IRoutine.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// Controls of the stand-in library that the real one has no need of: the embedded class service
// that RoutineInstance(0) talks to, extra clients ("peers") that play the other participants in
// tests and demos, and the service's clock and settings.
namespace pramox {

// A further client of the embedded class service, with its own event queue. Use it like the own
// client: Init with a launch code, Join, register sinks, and call HeartBeat to receive events.
// Destroying a peer takes its user out of the class.
class Peer : public IRoutine
{
public:
    // Delivers the peer's queued events to its sinks; answers how many.
    virtual int32_t HeartBeat() = 0;
    // The peer's own user id after a successful join, else 0.
    virtual int64_t myUserId() const = 0;
};

std::unique_ptr<Peer> openPeer();

// Readable launch code for tests and demos: vantixorva?class=…&user=…&name=…&role=…, with the
// name percent-encoded.
std::string
makeLaunchCode(int64_t classId, int64_t userId, const std::string &name, const std::string &role);

// Cuts a client (RoutineInstance(0) or a peer) off its class service as a lost connection
// would, on the embedded service and on a socket service alike, and keeps it off until letBack:
// the service takes its user out of the class (the others see it leave), and the client reports
// OnRoomReconnecting in its next heart beat. Let back, the client joins its class again by
// itself; the join answer reports a failover (OnRoomJoin's svrFailover) and the welcome brings
// the class's state again. False for a client without a line (no successful Init).
bool cutOff(IRoutine *client);
bool letBack(IRoutine *client);

// The presenter's auxiliary camera, started and stopped by that client (RoutineInstance(0) or a
// peer): every member of the class hears OnDsBegin with the owner's id, and the camera's test
// pattern reaches every member, the owner included, through OnAsData until OnDsEnd. The service
// refuses anybody but the presenter, and refuses while a screen share runs or a media file holds
// the media token; the camera stops when its owner stops it, leaves or no longer presents, and
// when a media file starts. False when refused.
bool startAuxiliaryCamera(IRoutine *client);
bool stopAuxiliaryCamera(IRoutine *client);

// Empties the embedded service: every class, every connection. Peers that still exist are cut
// off (their operations answer false); the own client forgets its launch code, its class and its
// queued events but keeps its registered sinks. The clock and the site settings return to their
// defaults.
void resetService();
// Empties the embedded service as a restart of the class service would: every class and every
// connection go, while every client, the own one included, keeps its launch code and joins the
// fresh class by itself once let back (letBack).
void restartService();

// Milliseconds since 1970 as the service sees them; a null function restores the system clock.
void setServiceClock(std::function<int64_t()> nowMs);
// The clock a client counts its lesson time on between the service's words (milliseconds on a
// clock that only goes forward); a null function restores the system's. False for a client that
// is not the library's.
bool setLessonClock(IRoutine *client, std::function<int64_t()> nowMs);

// Site settings the service pushes to every client when it joins (OnSettingSet).
void setSiteSetting(const std::string &key, int32_t value);
void setSiteSetting(const std::string &key, const std::string &value);

// The media files of the embedded service's classes: the plain files of that folder, measured
// now and announced (OnLodResourceAdd) to every member of a class made from then on; files are
// read from that folder only. False, with a log line, when it is no folder that can be read; an
// empty path takes the files away. ORV_MEDIA_DIR in the environment gives the folder at start;
// resetService takes it away.
bool setMediaFolder(const std::string &path);

// Asks the client of that user for its logs (OnRoomSendLog); false when the user is absent.
bool requestLogs(int64_t classId, int64_t userId);

// Folder in which the behaviour uploaders keep their tasks; empty restores the default
// ($XDG_CACHE_HOME/libPramoxOSX, or ~/.cache/libPramoxOSX).
void setCacheFolder(const std::string &folder);
std::string cacheFolder();

// With true, the multimedia manager lists one synthetic camera, microphone and speaker instead of
// the machine's devices, whatever the machine has; tests set it before they use the manager. A
// device test that runs stops. Without it the manager takes the machine's devices through Qt
// Multimedia when a Qt application runs on the calling thread, and a synthetic device for each
// kind the machine lacks. ORV_SYNTHETIC_DEVICES=1 in the environment sets it at start.
void useSyntheticDevices(bool on);
// Hands what the synthetic speaker of a client (RoutineInstance(0) or a peer) plays to reader,
// frame by frame as it plays (48 kHz mono 16-bit samples), on the library's playing thread; a
// null reader stops it. Takes effect when the client's speaker next opens. False for a client
// that is neither.
bool readSpeaker(IRoutine *client,
                 std::function<void(const int16_t *samples, std::size_t count)> reader);
// Whether the speaker of a client rests: it is open, but nobody has been heard for a while, so
// that it plays nothing (its reader gets no frames) until sound comes. False for a client that is
// neither.
bool speakerResting(IRoutine *client);

// Switches the echo canceller of a client's microphone (on by default), so that a test can
// measure what it removes. False for a client that is neither RoutineInstance(0) nor a peer, or
// when the voice processing refused.
bool useEchoCanceller(IRoutine *client, bool on);
// Loses the sound packets that lost answers true for as they reach that client, as a lossy line
// would, for tests of what a listener makes of it; a null function loses nothing (the default).
// False for a client that is neither.
bool loseSoundOnLine(IRoutine *client, std::function<bool(int64_t userId, uint32_t sequence)> lost);

} // namespace pramox
