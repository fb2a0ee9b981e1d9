/*
 * Keeps the class's seat changes, devices and video in step for this client. An echoed seat entry
 * reaches whenRoomData, which lets goOn decide about my microphone and camera and tell the
 * delegate, and then updates the records. Remote frames arrive on a library thread, pass through
 * the frame slots and come out on the main thread in showFrame, which picks the tile by seat and
 * then calls the observers. The hold flag set while reconnecting is tested at both ends of that
 * path. The camera choice is shared between threads under its own lock.
 */
#include "stage/StageController.h"

#include "roomstate/RoomDataKeys.h"
#include "roomstate/RoomState.h"
#include "roomstate/SeatList.h"
#include "stage/StageBaseView.h"
#include "stage/StageHost.h"

#include <QDebug>
#include <QObject>

#include <algorithm>

namespace {

// The room's current list for a seat key; a null text when there is no room.
QString currentList(bool rostrum)
{
    const RoomState *room = RoomState::shareRoomState();
    // The null text matters to whenRoomData, which tells "no room" from an empty list and then
    // keeps its old entries.
    if (!room)
        return {};
    return rostrum ? room->rostrumIdStr() : room->askerIdStr();
}

} // namespace

// A null argument is replaced by default devices, so the other methods use m_devices without a
// check. The frame callback captures this, which ties it to the object's address.
StageController::StageController(std::unique_ptr<StageDevices> devices)
    : m_devices(devices ? std::move(devices) : std::make_unique<StageDevices>())
    , m_frames([this](const StageFrame &frame) { showFrame(frame); })
{
    m_notifying.reserve(4);
}

bool StageController::imOnRostrum() const
{
    // My id is 0 until it is set; without this test a 0 entry in the list could be taken for me.
    if (m_myUserId == 0)
        return false;
    return SeatList::contains(currentList(true), m_myUserId);
}

int64_t StageController::cameraIndex() const
{
    std::lock_guard lock(m_cameraLock);
    return m_cameraIndex;
}

// The index is stored unchecked; OnVideoStartCaptureVideo tests it against the cameras present
// when a capture starts.
void StageController::setCameraIndex(int64_t index)
{
    std::lock_guard lock(m_cameraLock);
    m_cameraIndex = index;
}

QString StageController::strUniqueName() const
{
    std::lock_guard lock(m_cameraLock);
    return m_strUniqueName;
}

void StageController::setStrUniqueName(const QString &name)
{
    std::lock_guard lock(m_cameraLock);
    m_strUniqueName = name;
}

// The seat change is announced before the records are written, so a delegate that reads them
// during the call still sees the previous user. Id 0 passes through as an empty seat: goOn leaves
// the devices alone, and no entry is kept under an id.
void StageController::whenRoomData(const QString &key, int64_t userId)
{
    const QString id = QString::number(userId);
    if (key == QLatin1String(RoomDataKeys::TeacherVideoSeat)) {
        getonRostrum(userId);
        m_stageUserDic.insert(key, id);
        if (userId != 0)
            m_stageUserDic.insert(QLatin1String(RoomDataKeys::UserRostrum), id);
        else
            m_stageUserDic.remove(QLatin1String(RoomDataKeys::UserRostrum));
        return;
    }
    getonAsker(userId);
    // Two kinds of entry share this map: list key to last id, and seated id to list key. With key
    // K, user 7 gives K=7 and 7=K. If 9 follows and the list now holds just 9, K becomes 9, the
    // entry 7 is erased and 9=K is added.
    m_askerUserDic.insert(key, id);
    // One entry under each seated id of the current list; ids the list no longer holds go.
    const QString list = currentList(false);
    for (auto entry = m_askerUserDic.begin(); entry != m_askerUserDic.end();) {
        // An entry whose value is this list key is an id entry; the list key's own entry is
        // excluded so that it survives the sweep.
        const bool idEntry = entry.key() != key && entry.value() == key;
        if (idEntry && !list.isNull()
            && !SeatList::contains(list, SeatList::leadingInteger(entry.key())))
            entry = m_askerUserDic.erase(entry);
        else
            ++entry;
    }
    // Added after the sweep, so the id just applied stays even if the current list does not hold
    // it yet.
    if (userId != 0)
        m_askerUserDic.insert(id, key);
    qInfo().noquote() << "askerUserDic:" << m_askerUserDic;
}

// Tells the delegate directly instead of going through goOn, so no device is opened here. The two
// lists are tested independently: a user on both is announced for both, except that my own
// interactive seat is skipped.
void StageController::whenUserJoin(int64_t userId)
{
    auto *delegate = userStageDelegate();
    if (!delegate || userId == 0)
        return;
    if (SeatList::contains(currentList(true), userId))
        delegate->userGoOnRostrum(userId);
    if (userId != m_myUserId && SeatList::contains(currentList(false), userId))
        delegate->userGoOnAkser(userId);
}

// Emptying the records lets the seat lists echoed after the rejoin fill them afresh. The reconnect
// flag outlasts onRoomRejoined, which just releases the frames; goOn clears it once it finds my
// tile still on the stage.
void StageController::onRoomReconnecting()
{
    m_isReconnect = true;
    m_framesHeld.store(true, std::memory_order_relaxed);
    m_stageUserDic.clear();
    m_askerUserDic.clear();
}

void StageController::onRoomRejoined()
{
    m_framesHeld.store(false, std::memory_order_relaxed);
}

void StageController::goOn(int64_t userId, bool rostrum)
{
    auto *delegate = userStageDelegate();
    if (userId != 0 && userId == m_myUserId) {
        const bool tileShown = delegate && delegate->stageHasTile(userId, rostrum);
        if (!tileShown) {
            m_devices->openMic();
            m_devices->openCamera();
        } else if (m_isReconnect) {
            if (delegate->rememberedMicOpen())
                m_devices->openMic();
            if (delegate->rememberedCameraOpen())
                m_devices->openCamera();
            m_isReconnect = false;
        }
    }
    if (!delegate)
        return;
    if (rostrum)
        delegate->userGoOnRostrum(userId);
    else
        delegate->userGoOnAkser(userId);
}

void StageController::getonRostrum(int64_t userId)
{
    goOn(userId, true);
}

void StageController::getonAsker(int64_t userId)
{
    goOn(userId, false);
}

void StageController::getoffRostrum(int64_t userId)
{
    if (userId != 0 && userId == m_myUserId) {
        m_devices->closeMic();
        m_devices->closeCamera();
    }
    if (auto *delegate = userStageDelegate())
        delegate->userGoOffRostrum(userId);
}

// Leaving an interactive seat keeps my devices open while the current list still has me on a
// teacher seat. The delegate is told either way.
void StageController::getoffAsker(int64_t userId)
{
    if (userId != 0 && userId == m_myUserId && !imOnRostrum()) {
        m_devices->closeMic();
        m_devices->closeCamera();
    }
    if (auto *delegate = userStageDelegate())
        delegate->userGoOffAkser(userId);
}

void StageController::OnAudioJoinConfirm(bool success)
{
    if (success)
        m_devices->openSpeaker();
}

void StageController::OnAudioMicOpened()
{
    // The delegate has one call for both openings: 1 comes from the microphone, and
    // OnAudioSpeakerOpened passes -1.
    if (auto *delegate = userStageDelegate())
        delegate->userAudioMicOpened(1);
}

void StageController::OnAudioMicClosed()
{
    if (auto *delegate = userStageDelegate())
        delegate->userAudioMicClosed();
}

// My own level takes the same delegate call as a remote user's, with my id filled in, because this
// event carries none.
void StageController::OnAudioMicLevel(uint16_t level)
{
    if (auto *delegate = userStageDelegate())
        delegate->userAudioSpeakerLevel(level, m_myUserId);
}

void StageController::OnAudioMicVolume(uint16_t volume)
{
    if (auto *delegate = userStageDelegate())
        delegate->userAudioMicVolume(volume);
}

void StageController::OnAudioSpeakerOpened()
{
    if (auto *delegate = userStageDelegate())
        delegate->userAudioMicOpened(-1);
}

void StageController::OnAudioSpeakerLevel(uint16_t level, int64_t userId)
{
    if (auto *delegate = userStageDelegate())
        delegate->userAudioSpeakerLevel(level, userId);
}

void StageController::OnAudioSpeakerVolume(uint16_t volume)
{
    if (auto *delegate = userStageDelegate())
        delegate->userAudioSpeakerVolume(volume);
}

void StageController::OnVideoCameraOpened()
{
    // The video is activated here just for a teacher seat; on any other seat an opened camera is
    // left as it is.
    if (!imOnRostrum())
        return;
    if (m_devices->activateVideo(m_myUserId))
        qInfo().noquote() << QStringLiteral("activeId:%1").arg(m_myUserId);
    else
        qInfo().noquote() << "activeError";
}

void StageController::OnVideoJoin(const UserInfo *user)
{
    if (!user)
        return;
    const int64_t userId = user->m_userId;
    m_devices->displayVideo(userId);
    if (auto *delegate = userStageDelegate())
        delegate->onVideoJoin(userId);
}

// The user's frame slot is given up before the delegate hears of the leave, and this happens even
// with no delegate set.
void StageController::OnVideoLeave(int64_t userId)
{
    m_frames.forget(userId);
    if (auto *delegate = userStageDelegate())
        delegate->onVedioLeave(userId);
}

void StageController::OnVideoActived(const UserInfo *user, bool bActived)
{
    if (user)
        qInfo().noquote() << QStringLiteral("active setting2 userId:%1  bActived:%2")
                                 .arg(user->m_userId)
                                 .arg(int(bActived));
}

void StageController::OnVideoData4Render(int64_t userId,
                                         int32_t nWidth,
                                         int32_t nHeight,
                                         uint32_t dwFrameFormat,
                                         float fDisplayRatio,
                                         const uint8_t *pData,
                                         int32_t iLen)
{
    // Nothing is shown while the line is lost: not even the copy is made. Nothing of the room is
    // read here: the user list and the seat lists belong to the main thread, where the frame is
    // routed.
    if (m_framesHeld.load(std::memory_order_relaxed))
        return;
    m_frames.post(userId, nWidth, nHeight, dwFrameFormat, fDisplayRatio, pData, iLen);
}

bool StageController::OnVideoStartCaptureVideo(IVideoDataSink *sink,
                                               const std::string &strUniqueName,
                                               int32_t width,
                                               int32_t height,
                                               int32_t fps)
{
    const QList<CameraList::Camera> cameras = m_devices->cameras();
    // A camera the library names (the presenter's auxiliary camera) is captured by that name
    // beside the user's own, and only when the machine has it.
    if (!strUniqueName.empty()) {
        const QString named = QString::fromStdString(strUniqueName);
        const bool listed
            = std::any_of(cameras.cbegin(), cameras.cend(), [&](const CameraList::Camera &camera) {
                  return camera.uniqueName == named;
              });
        return listed && m_devices->startNamedCapture(sink, named, width, height, fps);
    }
    QString name;
    {
        // The index counts in the order of cameras(), not of the preference list. With two
        // cameras, index 1 picks the second; index 5 is out of range and leaves the stored name in
        // use. The lock covers just this choice, so opening the camera does not block the setters.
        std::lock_guard lock(m_cameraLock);
        if (m_cameraIndex >= 0 && m_cameraIndex < cameras.size())
            m_strUniqueName = cameras.at(qsizetype(m_cameraIndex)).uniqueName;
        name = m_strUniqueName;
    }
    return m_devices->startCapture(sink, name, width, height, fps);
}

bool StageController::OnVideoStopCaptureVideo()
{
    m_devices->stopCapture();
    return true;
}

int32_t StageController::OnVideoNumberOfCaptureDevices()
{
    // The library is offered the first camera of the preference list.
    return CameraList::preferenceList(m_devices->cameras()).isEmpty() ? 0 : 1;
}

// An index outside the preference list answers false and leaves both strings untouched. Otherwise
// both receive the unique name, which is also stored as the name a capture falls back on when the
// chosen index fits no camera.
bool StageController::OnVideoGetDevice(int32_t index,
                                       std::string &strShortName,
                                       std::string &strUniqueName)
{
    const QList<CameraList::Camera> preferred = CameraList::preferenceList(m_devices->cameras());
    if (index < 0 || index >= preferred.size())
        return false;
    const CameraList::Camera &camera = preferred.at(index);
    qInfo().noquote() << QStringLiteral("getUsbCamera name == %1  modeId == %2")
                             .arg(camera.name, camera.external ? "usb" : "");
    strShortName = camera.uniqueName.toStdString();
    strUniqueName = camera.uniqueName.toStdString();
    setStrUniqueName(camera.uniqueName);
    return true;
}

void StageController::setShownLayout(StageBaseView *layout)
{
    // Held through a QPointer, so a layout that is destroyed reads as null and frames then go to
    // the observers alone.
    m_shownLayout = layout;
}

StageBaseView *StageController::shownLayout() const
{
    return m_shownLayout;
}

void StageController::setFrameObserver(QObject *context, int64_t userId, FrameObserver observer)
{
    // Removing first is what makes a second call replace the observer, and what makes a null
    // observer end the watch. It also clears out entries whose context has died.
    removeFrameObserver(context);
    if (!context || !observer)
        return;
    auto entry = std::make_shared<Observer>();
    entry->context = context;
    entry->userId = userId;
    entry->show = std::move(observer);
    m_observers.push_back(std::move(entry));
}

void StageController::removeFrameObserver(QObject *context)
{
    // An observer being called keeps its entry through m_notifying until its call returns.
    std::erase_if(m_observers, [context](const std::shared_ptr<Observer> &entry) {
        return !entry->context || entry->context == context;
    });
}

int64_t StageController::observedUser(QObject *context) const
{
    for (const std::shared_ptr<Observer> &entry : m_observers) {
        if (entry->context && entry->context == context)
            return entry->userId;
    }
    return 0;
}

bool StageController::onTeacherSeat(const StageFrame &frame)
{
    // The seat a user sits on decides the tile, whatever the user's role: a student may sit on a
    // teacher seat and a teacher on an interactive one. A user on neither list (a seat echo still on
    // its way) goes by role.
    const StageHost &host = StageHost::current();
    // The teacher list is asked first, so a user found on both lists counts as sitting on a
    // teacher seat.
    if (SeatList::contains(host.rostrumIdStr(), frame.userId))
        return true;
    if (SeatList::contains(host.askerIdStr(), frame.userId))
        return false;
    return (frame.role & UserRole::TeacherSideMask) != 0;
}

void StageController::showFrame(StageFrame frame)
{
    // One that was on its way when the line went is dropped too.
    if (m_framesHeld.load(std::memory_order_relaxed))
        return;
    // The frame is taken by value because the role is filled in here, at hand-over. A user the
    // lookup does not know is dropped before the tile and the observers.
    if (m_roleLookup) {
        const std::optional<int32_t> role = m_roleLookup(frame.userId);
        if (!role)
            return;
        frame.role = *role;
    }
    if (StageBaseView *layout = m_shownLayout) {
        if (onTeacherSeat(frame))
            layout->OnVideoData4RenderUserId(frame);
        else
            layout->OnVideoData4Render(frame);
    }
    // An observer may add or remove observers, or run an event loop that hands frames on again:
    // this frame's observers are taken first, behind those of a hand-over in progress.
    const std::size_t first = m_notifying.size();
    for (const std::shared_ptr<Observer> &entry : m_observers) {
        if (entry->userId == frame.userId && entry->context)
            m_notifying.push_back(entry);
    }
    for (std::size_t i = first; i < m_notifying.size(); ++i) {
        // A copy, not a reference: a nested call may grow the vector and move its storage, and an
        // observer that removes itself must outlive its own call.
        const std::shared_ptr<Observer> entry = m_notifying[i];
        // One removed meanwhile has no context any more, or no place in m_observers.
        if (entry->context
            && std::find(m_observers.begin(), m_observers.end(), entry) != m_observers.end())
            entry->show(frame);
    }
    // Shrinks to where this call began, which keeps the entries of an outer call and the allocated
    // storage.
    m_notifying.resize(first);
}
