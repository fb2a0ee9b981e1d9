#pragma once

#include "frameworks/libPramoxOSX/src/SoundDevices.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace pramox {

// The microphone and the speaker the class's sound uses, by their unique names ("" for the sound
// server's default device). The device check and the settings choose them: the multimedia
// manager records the device the user tests. The sound's threads look at the choice at every
// frame and move to the new device when it changes, in the middle of a class too.
class SoundDeviceChoice
{
public:
    enum Kind {
        Microphone = 0,
        Speaker = 1
    };

    void choose(Kind kind, const std::string &uniqueName);
    std::string chosen(Kind kind) const;
    // A number that changes with every choice of that kind.
    uint64_t version(Kind kind) const { return m_versions[kind].load(); }

private:
    mutable std::mutex m_mutex;
    std::array<std::string, 2> m_names;
    std::array<std::atomic<uint64_t>, 2> m_versions{};
};

// How the sound's threads reach the machine's devices by name ("" the default one); null when
// there is no such device or no sound server. The sound server's devices by default; tests give
// their own.
class SoundDeviceOpener
{
public:
    virtual ~SoundDeviceOpener() = default;
    virtual std::unique_ptr<SoundSource> microphone(const std::string &uniqueName) = 0;
    virtual std::unique_ptr<SoundSink> speaker(const std::string &uniqueName) = 0;
};

std::shared_ptr<SoundDeviceOpener> makePulseDeviceOpener();

// The device the class's sound takes: the chosen one, else the default one when the chosen one
// cannot be opened, else (no opener, or no sound server) the synthetic one.
std::unique_ptr<SoundSource>
openClassMicrophone(SoundDeviceOpener *opener, const std::string &chosen, int64_t userId);
std::unique_ptr<SoundSink>
openClassSpeaker(SoundDeviceOpener *opener, const std::string &chosen, SoundReader reader);

} // namespace pramox
