#pragma once

#include <QByteArray>

#include <functional>
#include <memory>

// The class bell: a short two-tone chime our own code generates as a WAV file, played once per
// ring. The player behind it can be replaced, so tests count rings without a sound device.
class ClassBell
{
public:
    using Player = std::function<void(const QByteArray &wav)>;

    // Rings once with the current player (a fresh sound each time).
    static void ring();
    // Null restores the sound player.
    static void setPlayer(Player player);

    // The chime: 16-bit mono PCM at 22050 Hz, about 1.2 s, in a WAV container.
    static QByteArray chimeWav();
};
