/*
 * Binds the library's plain functions to a few objects shared by the whole process: the embedded
 * service, the own client, the device manager and the sound choice. Those made here are built on
 * first use and have no matching delete, so callers may keep the pointers. Functions given an
 * IRoutine cast it to RoutineClient and answer false when it is null or another kind. VxHeartBeat
 * moves the own client's queued events to its sinks, so it has to be called again and again.
 */
#include "frameworks/libPramoxOSX/demo/DemoClass.h"
#include "frameworks/libPramoxOSX/include/PramoxOSX.h"
#include "frameworks/libPramoxOSX/include/PramoxStandIn.h"
#include "frameworks/libPramoxOSX/src/ClassService.h"
#include "frameworks/libPramoxOSX/src/DeviceManager.h"
#include "frameworks/libPramoxOSX/src/LaunchCode.h"
#include "frameworks/libPramoxOSX/src/Log.h"
#include "frameworks/libPramoxOSX/src/RoutineClient.h"
#include "frameworks/libPramoxOSX/src/VideoPreview.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace pramox {

namespace {

// Both are declared ahead because listedCameras and ownClient use them above their definitions.
bool syntheticDevices();
DeviceManager &deviceManager();

// The cameras of the library's device list.
std::vector<DeviceInfo> listedCameras()
{
    DeviceManager &devices = deviceManager();
    std::vector<DeviceInfo> cameras;
    for (int32_t i = 0; i < devices.DeviceCount(DeviceType::Camera); ++i) {
        // A device that comes back null is skipped, so the list can be shorter than DeviceCount.
        if (IDevice *camera = devices.GetDevice(DeviceType::Camera, i))
            cameras.push_back({camera->GetName(), camera->GetUniqueName()});
    }
    return cameras;
}

// The class's sound devices, chosen through the multimedia manager and followed by the own
// client's sound.
const std::shared_ptr<SoundDeviceChoice> &soundDeviceChoice()
{
    // The shared_ptr itself sits on the heap and is not deleted, so its reference is still held
    // while other statics are destroyed at exit.
    static const auto *choice
        = new std::shared_ptr<SoundDeviceChoice>(std::make_shared<SoundDeviceChoice>());
    return *choice;
}

// The lambda runs once, on the first call, and finishes the wiring before any caller gets the
// reference.
[[gnu::hot]] RoutineClient &ownClient()
{
    // Lives until the process ends, like every object the library hands out.
    static RoutineClient *client = [] {
        auto *own = new RoutineClient(ClassService::embedded());
        own->setPreview(&VideoPreview::instance());
        // The auxiliary camera looks for a second camera among the machine's.
        own->setCameraList(listedCameras);
        // The own client speaks and listens through the machine's sound, unless synthetic
        // devices are asked for; peers always speak synthetically.
        own->sound().setRealDevices([] { return !syntheticDevices(); });
        // The same object goes to the device manager, which is how a choice made there reaches
        // this client's sound.
        own->sound().setDeviceChoice(soundDeviceChoice());
        return own;
    }();
    return *client;
}

// -1 until useSyntheticDevices chooses; then ORV_SYNTHETIC_DEVICES=1 in the environment asks for
// the synthetic devices, the same switch the client's camera list follows.
int g_syntheticDevices = -1;

// An explicit choice wins over the environment. Without one the variable is read on each call, and
// only the exact text 1 counts: "true" or "01" gives false.
bool syntheticDevices()
{
    if (g_syntheticDevices >= 0)
        return g_syntheticDevices == 1;
    const char *value = std::getenv("ORV_SYNTHETIC_DEVICES");
    return value && std::strcmp(value, "1") == 0;
}

// When real devices are wanted but makeQtDeviceSource gives null, the synthetic source steps in,
// while syntheticDevices() still answers false.
std::unique_ptr<DeviceSource> chosenDeviceSource()
{
    if (!syntheticDevices()) {
        if (auto qt = makeQtDeviceSource())
            return qt;
    }
    return makeSyntheticDeviceSource();
}

DeviceManager &deviceManager()
{
    // Lives until the process ends, like every object the library hands out.
    static auto *manager = new DeviceManager(
        chosenDeviceSource(), DeviceManager::LevelInterval, soundDeviceChoice());
    return *manager;
}

} // namespace

void useSyntheticDevices(bool on)
{
    // The flag is set first because chosenDeviceSource reads it; the other way round the manager
    // would get the source of the previous choice.
    g_syntheticDevices = on ? 1 : 0;
    deviceManager().setSource(chosenDeviceSource());
}

// The caller owns the peer. It joins the same embedded service as the own client but gets none of
// the wiring done in ownClient.
std::unique_ptr<Peer> openPeer()
{
    return std::make_unique<RoutineClient>(ClassService::embedded());
}

std::string
makeLaunchCode(int64_t classId, int64_t userId, const std::string &name, const std::string &role)
{
    // Name and role are free text, so they are encoded: a raw & in a name would end that field
    // early. Class 7 and user 42 begin the code as vantixorva?class=7&user=42.
    return "vantixorva?class=" + std::to_string(classId) + "&user=" + std::to_string(userId)
           + "&name=" + percentEncode(name) + "&role=" + percentEncode(role);
}

bool cutOff(IRoutine *client)
{
    auto *routine = dynamic_cast<RoutineClient *>(client);
    return routine && routine->cutLine();
}

bool readSpeaker(IRoutine *client,
                 std::function<void(const int16_t *samples, std::size_t count)> reader)
{
    auto *routine = dynamic_cast<RoutineClient *>(client);
    if (!routine)
        return false;
    routine->sound().setSpeakerReader(std::move(reader));
    return true;
}

bool speakerResting(IRoutine *client)
{
    auto *routine = dynamic_cast<RoutineClient *>(client);
    return routine && routine->sound().speakerResting();
}

bool useEchoCanceller(IRoutine *client, bool on)
{
    auto *routine = dynamic_cast<RoutineClient *>(client);
    return routine && routine->sound().setEchoCancellation(on);
}

bool loseSoundOnLine(IRoutine *client, std::function<bool(int64_t userId, uint32_t sequence)> lost)
{
    auto *routine = dynamic_cast<RoutineClient *>(client);
    if (!routine)
        return false;
    // An empty function is caught before the wrapping below. Wrapped, it would look like a set
    // function and throw std::bad_function_call when called.
    if (!lost) {
        routine->sound().setLineLoss(nullptr);
        return true;
    }
    routine->sound().setLineLoss([lost = std::move(lost)](const AudioPacket &packet) {
        return lost(packet.userId, packet.sequence);
    });
    return true;
}

bool letBack(IRoutine *client)
{
    auto *routine = dynamic_cast<RoutineClient *>(client);
    return routine && routine->letLineBack();
}

bool startAuxiliaryCamera(IRoutine *client)
{
    auto *routine = dynamic_cast<RoutineClient *>(client);
    return routine && routine->auxiliaryCamera(true);
}

bool stopAuxiliaryCamera(IRoutine *client)
{
    auto *routine = dynamic_cast<RoutineClient *>(client);
    return routine && routine->auxiliaryCamera(false);
}

// Stops the demo class, empties the service, then starts the own client's session afresh. Peers
// from openPeer are not reset here.
void resetService()
{
    demo::demoClass().stop();
    ClassService::embedded().reset();
    ownClient().resetSession();
}

// Does what resetService does except for the own client, whose session is not reset here.
void restartService()
{
    demo::demoClass().stop();
    ClassService::embedded().reset();
}

void setServiceClock(std::function<int64_t()> nowMs)
{
    ClassService::embedded().setClock(std::move(nowMs));
}

bool setLessonClock(IRoutine *client, std::function<int64_t()> nowMs)
{
    auto *routine = dynamic_cast<RoutineClient *>(client);
    if (!routine)
        return false;
    routine->setClock(std::move(nowMs));
    return true;
}

void setSiteSetting(const std::string &key, int32_t value)
{
    ClassService::embedded().setSiteSetting(key, value);
}

void setSiteSetting(const std::string &key, const std::string &value)
{
    ClassService::embedded().setSiteSetting(key, value);
}

bool setMediaFolder(const std::string &path)
{
    std::string why;
    // The reason for a refusal goes to the log only; the caller learns just false.
    if (ClassService::embedded().setMediaFolder(path, why))
        return true;
    logLine("media folder not used: " + why);
    return false;
}

bool requestLogs(int64_t classId, int64_t userId)
{
    return ClassService::embedded().requestLogs(classId, userId);
}

} // namespace pramox

IRoutine *RoutineInstance(int32_t index)
{
    // Any index but 0 gives null, which the functions above that take an IRoutine answer with
    // false.
    return index == 0 ? &pramox::ownClient() : nullptr;
}

[[gnu::hot]] int32_t VxHeartBeat()
{
    // The count is taken before the demo class follows, so it covers the own client alone.
    const int32_t delivered = pramox::ownClient().HeartBeat();
    // The scripted students a demo launch code asks for beat beside the own client.
    pramox::demo::demoClass().follow(pramox::ownClient());
    return delivered;
}

IMultimediaManager *CreateMultimediaManager()
{
    // Each call gives the same manager, so callers share its device list and must not delete it.
    return &pramox::deviceManager();
}

IAudioEngine *CreateAudioEngine()
{
    // Gain control is switched on the own client, looked up when the call comes; peers are not
    // touched.
    static auto *engine = new pramox::DeviceAudioEngine(pramox::deviceManager(), [](bool on) {
        return pramox::ownClient().sound().setGainControl(on);
    });
    return engine;
}

bool InitVideoPreview(IVideoPreviewSink *sink)
{
    // This is the instance ownClient handed to the client as its preview.
    return pramox::VideoPreview::instance().init(sink);
}

bool RunVideoPreview(IDevice *device, IRenderer *renderer)
{
    return pramox::VideoPreview::instance().run(device, renderer);
}

bool ApplyVideoDevice(
    IDevice *device, int32_t width, int32_t height, int32_t fps, IRenderer *renderer)
{
    return pramox::VideoPreview::instance().apply(device, width, height, fps, renderer);
}

void TermVideoPreview()
{
    pramox::VideoPreview::instance().term();
}
