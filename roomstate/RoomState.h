#pragma once

#include "roomstate/ClassSettings.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

struct UserInfo;

// The class room's state that the subsystems read: my user, the seat lists, the class status and
// layout, the class and device settings, the device choices and the addresses the class names.
// The room controller is one (it derives from this class) and is the only writer of the shared
// one; a subsystem reads it through shareRoomState(), a read-only view, without knowing the
// controller, and asks the room for changes through its own host interface. Tests build a state
// of their own and write through that object. No widgets: main thread only.
class RoomState
{
public:
    // Seats of the stage in all, teachers' and students' together.
    static constexpr int SeatCapacity = 9;

    // The state of the room made last, read-only; null before the room exists.
    static const RoomState *shareRoomState();

    RoomState();
    virtual ~RoomState();
    RoomState(const RoomState &) = delete;
    RoomState &operator=(const RoomState &) = delete;

    // --- class and device settings, restored from and published as the settings table says ------
    void initUserSetting();
    // -1 when the user defaults hold nothing under the key, else 1 or 0.
    int getUserSetting(const QString &key) const;
    // Publishes the class settings as room data.
    void initUserControl();
    // Takes in a value received as room data under the row's key: the property and the user
    // default.
    void takeClassSetting(const ClassSettingRow &row, int64_t received);

    int64_t classSetting(ClassSetting setting) const { return m_classSettings[size_t(setting)]; }
    void setClassSetting(ClassSetting setting, int64_t value)
    {
        m_classSettings[size_t(setting)] = value;
        publishFrameSetting(setting, value);
    }
    // Mirror and flip of my camera's frames as last set: the capture thread reads them at every
    // frame, so they are kept apart from the main-thread state, atomically.
    static bool frameMirrored();
    static bool frameFlipped();

    bool handUp() const { return flag(ClassSetting::HandUp); }
    void setHandUp(bool on) { setFlag(ClassSetting::HandUp, on); }
    bool responder() const { return flag(ClassSetting::Responder); }
    void setResponder(bool on) { setFlag(ClassSetting::Responder, on); }
    bool anno() const { return flag(ClassSetting::Anno); }
    void setAnno(bool on) { setFlag(ClassSetting::Anno, on); }
    bool autoRecoder() const { return flag(ClassSetting::AutoRecoder); }
    void setAutoRecoder(bool on) { setFlag(ClassSetting::AutoRecoder, on); }
    bool autoEndRecoder() const { return flag(ClassSetting::AutoEndRecoder); }
    void setAutoEndRecoder(bool on) { setFlag(ClassSetting::AutoEndRecoder, on); }
    bool autoRinging() const { return flag(ClassSetting::AutoRinging); }
    void setAutoRinging(bool on) { setFlag(ClassSetting::AutoRinging, on); }
    bool autoEndRinging() const { return flag(ClassSetting::AutoEndRinging); }
    void setAutoEndRinging(bool on) { setFlag(ClassSetting::AutoEndRinging, on); }
    bool popStuRepoder() const { return flag(ClassSetting::PopStuRepoder); }
    void setPopStuRepoder(bool on) { setFlag(ClassSetting::PopStuRepoder, on); }
    bool autoEndClass() const { return flag(ClassSetting::AutoEndClass); }
    void setAutoEndClass(bool on) { setFlag(ClassSetting::AutoEndClass, on); }
    uint32_t endClassTime() const
    {
        return static_cast<uint32_t>(classSetting(ClassSetting::EndClassTime));
    }
    void setEndClassTime(uint32_t minutes) { setClassSetting(ClassSetting::EndClassTime, minutes); }
    bool lockScreen() const { return flag(ClassSetting::LockScreen); }
    void setLockScreen(bool on) { setFlag(ClassSetting::LockScreen, on); }
    bool previewDoc() const { return flag(ClassSetting::PreviewDoc); }
    void setPreviewDoc(bool on) { setFlag(ClassSetting::PreviewDoc, on); }
    bool enablePraise() const { return flag(ClassSetting::EnablePraise); }
    void setEnablePraise(bool on) { setFlag(ClassSetting::EnablePraise, on); }
    int64_t resolutionIndex() const { return classSetting(ClassSetting::ResolutionIndex); }
    void setResolutionIndex(int64_t index)
    {
        setClassSetting(ClassSetting::ResolutionIndex, index);
    }
    int64_t fps() const { return classSetting(ClassSetting::Fps); }
    void setFps(int64_t index) { setClassSetting(ClassSetting::Fps, index); }
    bool automaticGain() const { return flag(ClassSetting::AutomaticGain); }
    void setAutomaticGain(bool on) { setFlag(ClassSetting::AutomaticGain, on); }
    bool enableFlipp() const { return flag(ClassSetting::EnableFlipp); }
    void setEnableFlipp(bool on) { setFlag(ClassSetting::EnableFlipp, on); }
    bool enableMirror() const { return flag(ClassSetting::EnableMirror); }
    void setEnableMirror(bool on) { setFlag(ClassSetting::EnableMirror, on); }

    // --- device choices --------------------------------------------------------------------------
    int64_t timeIndex() const { return m_timeIndex; }
    void setTimeIndex(int64_t index) { m_timeIndex = index; }
    int64_t micIndex() const { return m_micIndex; }
    void setMicIndex(int64_t index) { m_micIndex = index; }
    int64_t speakerIndex() const { return m_speakerIndex; }
    void setSpeakerIndex(int64_t index) { m_speakerIndex = index; }
    int64_t cameraIndex() const { return m_cameraIndex; }
    void setCameraIndex(int64_t index) { m_cameraIndex = index; }
    // The device names of each list, as the device check found them.
    const QStringList &micArray() const { return m_micArray; }
    void setMicArray(const QStringList &names) { m_micArray = names; }
    const QStringList &speakArray() const { return m_speakArray; }
    void setSpeakArray(const QStringList &names) { m_speakArray = names; }
    const QStringList &camerArray() const { return m_camerArray; }
    void setCamerArray(const QStringList &names) { m_camerArray = names; }
    QString strUniqueName() const { return m_strUniqueName; }
    void setStrUniqueName(const QString &name) { m_strUniqueName = name; }

    // --- my user -----------------------------------------------------------------------------------
    int64_t myUserId() const { return m_myUserId; }
    void setMyUserId(int64_t id) { m_myUserId = id; }
    // The library's record of my user; the library owns it.
    const UserInfo *myUser() const { return m_myUser; }
    void setMyUser(const UserInfo *user) { m_myUser = user; }
    // A join has succeeded.
    bool joinSucess() const { return m_joinSucess; }

    // --- addresses and site settings ---------------------------------------------------------------
    QString leavePopUrl() const { return m_leavePopUrl; }
    QString baseURL() const { return m_baseURL; }
    QString scanURL() const { return m_scanURL; }
    bool attendeePrivate() const { return m_attendeePrivate; }
    bool isAutoGoState() const { return m_isAutoGoState; }
    void setIsAutoGoState(bool on) { m_isAutoGoState = on; }

    // --- seats -------------------------------------------------------------------------------------
    // The teacher seat list, as the room data last carried it (see SeatList).
    QString rostrumIdStr() const { return m_rostrumIdStr; }
    // The interactive seat list, as the room data last carried it.
    QString askerIdStr() const { return m_askerIdStr; }
    // The interactive seat list with my own requests that still wait for their echo.
    QString oneKeyAskIdStr() const { return m_oneKeyAskIdStr; }
    void setOneKeyAskIdStr(const QString &list) { m_oneKeyAskIdStr = list; }
    bool userWhoOnRostrum(const UserInfo *user) const;
    bool userWhoOnAsker(const UserInfo *user) const;
    // A teacher-side user took a teacher seat with the stage's quick button before the class.
    bool isMyOpera() const { return m_isMyOpera; }
    void setIsMyOpera(bool mine) { m_isMyOpera = mine; }

    // --- class status and layout -------------------------------------------------------------------
    // 0 not started, 1 started, 2 ended.
    int64_t isStart() const { return m_isStart; }
    void setIsStart(int64_t status) { m_isStart = status; }
    // The stage shows the video-wall layout.
    bool isWallMode() const { return m_isWallMode; }

protected:
    int64_t m_myUserId = 0;
    const UserInfo *m_myUser = nullptr;
    bool m_joinSucess = false;

    QString m_leavePopUrl;
    QString m_baseURL;
    QString m_scanURL;
    bool m_attendeePrivate = false;
    bool m_isAutoGoState = false;

    QString m_rostrumIdStr;
    QString m_askerIdStr;
    QString m_oneKeyAskIdStr;
    bool m_isMyOpera = false;

    int64_t m_isStart = 0;
    bool m_isWallMode = false;

private:
    static void publishFrameSetting(ClassSetting setting, int64_t value);
    bool flag(ClassSetting setting) const { return classSetting(setting) != 0; }
    void setFlag(ClassSetting setting, bool on) { setClassSetting(setting, on ? 1 : 0); }

    std::array<int64_t, ClassSettingCount> m_classSettings{};
    int64_t m_timeIndex = 1;
    int64_t m_micIndex = 0;
    int64_t m_speakerIndex = 0;
    int64_t m_cameraIndex = 0;
    QStringList m_micArray;
    QStringList m_speakArray;
    QStringList m_camerArray;
    QString m_strUniqueName;
};
