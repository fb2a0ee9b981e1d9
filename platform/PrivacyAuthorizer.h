#pragma once

#include <QList>
#include <QStringList>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

// Where the answer about camera and microphone access comes from. The default asks the
// machine; tests put in one that answers what they script.
class PrivacyBackend
{
public:
    enum class MediaType {
        Video,
        Audio,
    };
    enum class Status {
        NotDetermined = 0,
        Restricted = 1,
        Denied = 2,
        Authorized = 3,
    };

    virtual ~PrivacyBackend() = default;

    // The decision as it stands; may be called on any thread.
    virtual Status authorizationStatus(MediaType type) = 0;
    // Asks for access when nothing is decided yet. done is called once the question is settled,
    // on any thread, after this call has returned or inside it.
    virtual void requestAccess(MediaType type, std::function<void(bool granted)> done) = 0;
};

// Whether the program may use the camera or the microphone. Asked before a device is opened.
class PrivacyAuthorizer
{
public:
    // The handler, when there is one, is called exactly once with the answer, always later on
    // the main thread, also when the answer is known at once. May be called on any thread.
    static void authorCamera(std::function<void(bool granted)> handler);
    static void authorMicphone(std::function<void(bool granted)> handler);

    // The source of the answers; nullptr puts the machine's back.
    static void setBackend(std::shared_ptr<PrivacyBackend> backend);
    static std::shared_ptr<PrivacyBackend> backend();
};

// The machine's answer on Linux, where nobody is prompted: refused only when the camera's device
// nodes exist and deny this user access; granted otherwise, also without any device (opening it
// then fails in the device layer, which tells the user there is none). Microphones are reached
// through the sound server, which refuses no user here. The devices are looked at on a worker
// thread, one question at a time (opening a camera's node can wake the camera, which takes a
// while), and the answer is handed back to the main thread. The answer is kept for the rest of
// the process, except for "no device at all", which is looked at again so that a device plugged
// in later that denies access is found.
class SystemPrivacyBackend
    : public PrivacyBackend
    , public std::enable_shared_from_this<SystemPrivacyBackend>
{
public:
    enum class Probe {
        NoDevice,
        Refused,
        Allowed,
    };

    Status authorizationStatus(MediaType type) override;
    void requestAccess(MediaType type, std::function<void(bool granted)> done) override;

    // What opening the device nodes of one kind tells, from each node's open() result (0 when it
    // opened, else its errno): Allowed when one opened, or failed for a reason other than
    // permission (busy, broken: the device layer tells what is wrong); Refused when the nodes
    // that exist all deny access (EACCES, EPERM); NoDevice when none exists (ENOENT, ENODEV,
    // ENXIO).
    static Probe probeFromOpenResults(const QList<int> &results);
    // Opens each node for reading and writing, up to the first that opens, and judges the
    // results as above.
    static Probe probeDeviceNodes(const QStringList &paths);

protected:
    // Looks at the devices of that kind now. Worker thread.
    virtual Probe probe(MediaType type);

private:
    std::optional<bool> &answerFor(MediaType type);

    // Held while the devices are looked at, so that questions asked together look only once.
    std::mutex m_probing;
    std::mutex m_mutex;
    std::optional<bool> m_camera;
    std::optional<bool> m_microphone;
};
