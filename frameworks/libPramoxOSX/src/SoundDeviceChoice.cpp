/*
 * Holds the names of the microphone and speaker in use, and turns a name into an open device. A
 * choice is stored under the mutex with a version counter beside it, so a thread can poll the
 * version without locking and ask for the name once the number has moved. Opening goes down a
 * ladder: the chosen device, the default one, then a synthetic one, so callers always get a
 * device.
 */
#include "frameworks/libPramoxOSX/src/SoundDeviceChoice.h"

#include "frameworks/libPramoxOSX/src/Log.h"
#include "frameworks/libPramoxOSX/src/PulseDevices.h"

namespace pramox {

// Choosing the same name again leaves the version alone, so nobody reopens a device for it. The
// name is stored before the version rises, so whoever sees the new version gets that name, or a
// later one, from chosen().
void SoundDeviceChoice::choose(Kind kind, const std::string &uniqueName)
{
    std::lock_guard lock(m_mutex);
    if (m_names[kind] == uniqueName)
        return;
    m_names[kind] = uniqueName;
    ++m_versions[kind];
}

std::string SoundDeviceChoice::chosen(Kind kind) const
{
    std::lock_guard lock(m_mutex);
    return m_names[kind];
}

namespace {

class PulseDeviceOpener : public SoundDeviceOpener
{
public:
    std::unique_ptr<SoundSource> microphone(const std::string &uniqueName) override
    {
        return PulseMicrophone::open(uniqueName);
    }
    std::unique_ptr<SoundSink> speaker(const std::string &uniqueName) override
    {
        return PulseSpeaker::open(uniqueName);
    }
};

// The chosen device, else the default one; null when neither opens.
template<typename Open>
auto openChosen(const std::string &chosen, const char *what, Open open)
{
    auto device = open(chosen);
    // An empty name already meant the default device, so trying again would only repeat the
    // failure.
    if (!device && !chosen.empty()) {
        logLine(std::string("the chosen ") + what + " cannot be opened; the default one is used");
        device = open(std::string());
    }
    return device;
}

} // namespace

std::shared_ptr<SoundDeviceOpener> makePulseDeviceOpener()
{
    return std::make_shared<PulseDeviceOpener>();
}

std::unique_ptr<SoundSource>
openClassMicrophone(SoundDeviceOpener *opener, const std::string &chosen, int64_t userId)
{
    std::unique_ptr<SoundSource> device;
    if (opener)
        device = openChosen(chosen, "microphone", [opener](const std::string &name) {
            return opener->microphone(name);
        });
    if (!device)
        device = std::make_unique<SyntheticMicrophone>(userId);
    return device;
}

std::unique_ptr<SoundSink>
openClassSpeaker(SoundDeviceOpener *opener, const std::string &chosen, SoundReader reader)
{
    std::unique_ptr<SoundSink> device;
    if (opener)
        device = openChosen(
            chosen, "speaker", [opener](const std::string &name) { return opener->speaker(name); });
    if (!device)
        device = std::make_unique<SyntheticSpeaker>(std::move(reader));
    return device;
}

} // namespace pramox
