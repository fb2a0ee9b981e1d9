#pragma once

#include "bridge/RoomManager.h"
#include "bridge/tests/RecordingLibrary.h"

#include <vector>

// A facade over a library that writes down every call it gets: the room interface, the
// multimedia manager, the audio engine and the preview functions all write into one journal.
// The facade is built fresh for each test and destroyed before the fakes it points at.
struct RecordingWorld
{
    Journal library;
    recording::RecordingRoutine routine{library};
    recording::RecordingMultimediaManager multimedia{library};
    recording::RecordingAudioEngine engine{library};
    IVideoPreviewSink *previewSink = nullptr;
    IRenderer *renderer = nullptr;
    RoomManager manager{entryPoints()};
    // The registrations a test makes, kept until the world goes.
    std::vector<ReceiverRegistration> registrations;

    void keep(ReceiverRegistration registration)
    {
        registrations.push_back(std::move(registration));
    }

    PramoxLibrary entryPoints()
    {
        PramoxLibrary entries;
        entries.routine = &routine;
        entries.createMultimediaManager = [this] {
            library.add("CreateMultimediaManager");
            return &multimedia;
        };
        entries.createAudioEngine = [this] {
            library.add("CreateAudioEngine");
            return &engine;
        };
        entries.initVideoPreview = [this](IVideoPreviewSink *sink) {
            library.add("InitVideoPreview", sink);
            previewSink = sink;
            return library.answer != 0;
        };
        entries.runVideoPreview = [this](IDevice *device, IRenderer *sink) {
            library.add("RunVideoPreview", device, sink);
            renderer = sink;
            return library.answer != 0;
        };
        entries.applyVideoDevice
            = [this](IDevice *device, int32_t width, int32_t height, int32_t fps, IRenderer *sink) {
                  library.add("ApplyVideoDevice", device, width, height, fps, sink);
                  return library.answer != 0;
              };
        entries.termVideoPreview = [this] { library.add("TermVideoPreview"); };
        return entries;
    }
};
