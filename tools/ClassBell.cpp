#include "tools/ClassBell.h"

#include <QDir>
#include <QSoundEffect>
#include <QTemporaryFile>
#include <QTimer>
#include <QUrl>
#include <QtEndian>

#include <cmath>
#include <numbers>

namespace {

ClassBell::Player &player()
{
    static ClassBell::Player current;
    return current;
}

void appendLe32(QByteArray &out, uint32_t v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

void appendLe16(QByteArray &out, uint16_t v)
{
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}

void playWithSoundEffect(const QByteArray &wav)
{
    // One file per process, written once and removed when the process ends; each ring a new
    // sound object that deletes itself.
    static QTemporaryFile file(QDir::tempPath() + "/orvandale-bell-XXXXXX.wav");
    if (!file.isOpen()) {
        if (!file.open())
            return;
        file.write(wav);
        file.flush();
    }
    const QString path = file.fileName();
    auto *sound = new QSoundEffect;
    sound->setSource(QUrl::fromLocalFile(path));
    QObject::connect(sound, &QSoundEffect::playingChanged, sound, [sound] {
        if (!sound->isPlaying())
            sound->deleteLater();
    });
    // Without a sound device the sound never plays; it goes in any case once the chime is over.
    QTimer::singleShot(5000, sound, &QObject::deleteLater);
    sound->play();
}

} // namespace

void ClassBell::ring()
{
    static const QByteArray wav = chimeWav();
    if (player())
        player()(wav);
    else
        playWithSoundEffect(wav);
}

void ClassBell::setPlayer(Player p)
{
    player() = std::move(p);
}

QByteArray ClassBell::chimeWav()
{
    constexpr int rate = 22050;
    constexpr int samples = rate * 12 / 10;
    QByteArray pcm;
    pcm.reserve(samples * 2);
    for (int i = 0; i < samples; ++i) {
        const double t = double(i) / rate;
        // Two strokes, high then low, each fading out.
        const bool second = t >= 0.6;
        const double local = second ? t - 0.6 : t;
        const double frequency = second ? 659.25 : 880.0;
        const double envelope = std::exp(-local * 5.0);
        const double v = envelope * std::sin(2 * std::numbers::pi * frequency * local);
        appendLe16(pcm, uint16_t(int16_t(v * 12000)));
    }
    QByteArray wav;
    wav.append("RIFF");
    appendLe32(wav, uint32_t(36 + pcm.size()));
    wav.append("WAVEfmt ");
    appendLe32(wav, 16);
    appendLe16(wav, 1);
    appendLe16(wav, 1);
    appendLe32(wav, rate);
    appendLe32(wav, rate * 2);
    appendLe16(wav, 2);
    appendLe16(wav, 16);
    wav.append("data");
    appendLe32(wav, uint32_t(pcm.size()));
    wav.append(pcm);
    return wav;
}
