#include "platform/PrivacyAuthorizer.h"

#include "platform/MainQueue.h"

#include <QDir>
#include <QFile>
#include <QThreadPool>

#include <atomic>
#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace {

using MediaType = PrivacyBackend::MediaType;
using Status = PrivacyBackend::Status;

struct PrivacyBackendSlot
{
    std::mutex mutex;
    std::shared_ptr<PrivacyBackend> backend;
};

PrivacyBackendSlot &privacyBackendSlot()
{
    static PrivacyBackendSlot slot;
    return slot;
}

std::optional<bool> decided(Status status)
{
    switch (status) {
    case Status::Authorized:
        return true;
    case Status::Restricted:
    case Status::Denied:
        return false;
    case Status::NotDetermined:
        return std::nullopt;
    }
    return false; // no other values; an unknown one grants nothing
}

// Every answer goes through the main queue, so the handler never runs inside the caller's call.
void answer(const std::function<void(bool)> &handler, bool granted)
{
    if (!handler)
        return;
    MainQueue::async([handler, granted] { handler(granted); });
}

void authorize(MediaType type, std::function<void(bool)> handler)
{
    const std::shared_ptr<PrivacyBackend> backend = PrivacyAuthorizer::backend();
    if (const std::optional<bool> granted = decided(backend->authorizationStatus(type))) {
        answer(handler, *granted);
        return;
    }
    auto settled = std::make_shared<std::atomic<bool>>(false);
    std::weak_ptr<PrivacyBackend> weakBackend = backend;
    backend->requestAccess(
        type, [weakBackend, type, handler = std::move(handler), settled](bool granted) {
            // One answer reaches the handler, however often the backend reports.
            if (settled->exchange(true))
                return;
            // Read the decision afresh, as a new call would. A backend that still has none (or
            // is gone) gives its answer directly, so the question is never asked in circles.
            std::optional<bool> now;
            if (const std::shared_ptr<PrivacyBackend> current = weakBackend.lock())
                now = decided(current->authorizationStatus(type));
            answer(handler, now.value_or(granted));
        });
}

} // namespace

void PrivacyAuthorizer::authorCamera(std::function<void(bool granted)> handler)
{
    authorize(MediaType::Video, std::move(handler));
}

void PrivacyAuthorizer::authorMicphone(std::function<void(bool granted)> handler)
{
    authorize(MediaType::Audio, std::move(handler));
}

void PrivacyAuthorizer::setBackend(std::shared_ptr<PrivacyBackend> backend)
{
    PrivacyBackendSlot &slot = privacyBackendSlot();
    std::lock_guard lock(slot.mutex);
    slot.backend = std::move(backend);
}

std::shared_ptr<PrivacyBackend> PrivacyAuthorizer::backend()
{
    PrivacyBackendSlot &slot = privacyBackendSlot();
    std::lock_guard lock(slot.mutex);
    if (!slot.backend)
        slot.backend = std::make_shared<SystemPrivacyBackend>();
    return slot.backend;
}

PrivacyBackend::Status SystemPrivacyBackend::authorizationStatus(MediaType type)
{
    std::lock_guard lock(m_mutex);
    const std::optional<bool> known = answerFor(type);
    if (!known)
        return Status::NotDetermined;
    return *known ? Status::Authorized : Status::Denied;
}

void SystemPrivacyBackend::requestAccess(MediaType type, std::function<void(bool granted)> done)
{
    const std::shared_ptr<SystemPrivacyBackend> self = weak_from_this().lock();
    if (!self) {
        // Not owned by a shared pointer, so it cannot outlive this call safely: grant nothing.
        if (done)
            done(false);
        return;
    }
    // The devices are looked at on a worker, one question at a time, so two questions asked
    // together look only once; the answer goes back to the main thread.
    QThreadPool::globalInstance()->start([self, type, done = std::move(done)] {
        std::optional<bool> granted;
        {
            std::lock_guard probing(self->m_probing);
            {
                std::lock_guard lock(self->m_mutex);
                granted = self->answerFor(type);
            }
            if (!granted) {
                const Probe result = self->probe(type);
                granted = result != Probe::Refused;
                if (result != Probe::NoDevice) {
                    std::lock_guard lock(self->m_mutex);
                    self->answerFor(type) = granted;
                }
            }
        }
        MainQueue::async([done, answer = *granted] {
            if (done)
                done(answer);
        });
    });
}

SystemPrivacyBackend::Probe SystemPrivacyBackend::probeFromOpenResults(const QList<int> &results)
{
    bool denied = false;
    for (const int result : results) {
        switch (result) {
        case ENOENT:
        case ENODEV:
        case ENXIO:
            break; // a missing node, or a node whose device has gone
        case EACCES:
        case EPERM:
            denied = true;
            break;
        default:
            return Probe::Allowed; // opened, or there and usable as far as permission goes
        }
    }
    return denied ? Probe::Refused : Probe::NoDevice;
}

SystemPrivacyBackend::Probe SystemPrivacyBackend::probeDeviceNodes(const QStringList &paths)
{
    QList<int> results;
    for (const QString &path : paths) {
        const int fd = ::open(QFile::encodeName(path).constData(),
                              O_RDWR | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd >= 0) {
            ::close(fd);
            results << 0;
            break;
        }
        results << errno;
    }
    return probeFromOpenResults(results);
}

SystemPrivacyBackend::Probe SystemPrivacyBackend::probe(MediaType type)
{
    // Microphones are reached through the sound server, which has no per-user refusal here.
    if (type == MediaType::Audio)
        return Probe::Allowed;
    // The cameras are the video nodes themselves; the media layer's list of devices is built and
    // kept on the main thread, so it is not asked here.
    QStringList nodes;
    const QDir dev("/dev");
    for (const QString &name : dev.entryList({"video*"}, QDir::System | QDir::Files))
        nodes << dev.filePath(name);
    return probeDeviceNodes(nodes);
}

std::optional<bool> &SystemPrivacyBackend::answerFor(MediaType type)
{
    return type == MediaType::Video ? m_camera : m_microphone;
}
