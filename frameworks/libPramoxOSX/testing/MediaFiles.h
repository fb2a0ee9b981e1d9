#pragma once

#include <cstdint>
#include <string>

// Media files made for tests by the ffmpeg program from known patterns, once per process, in a
// private temporary folder that goes when the process ends. The folder of a class holds:
//   lesson.mp4   10 s, 320 × 240 at 25 pictures a second (H.264) with a 440 Hz tone (AAC): the
//                left half's luma is 16 + 20 t, the right half's 235 − 20 t (t in seconds)
//   song.mp3     3 s of a 660 Hz tone, no pictures
//   broken.mp4   lesson.mp4 cut after its first 2000 bytes
//   empty.mp4    no bytes at all
//   notes.mp4    a line of text
//   unknown.wav  a sound in a format nobody decodes
//   huge.y4m     pictures that claim to be 6000 × 4000
//   streams.mkv  40 sound streams
namespace mediaFiles {

// The folder's path; empty when the files could not be made (no ffmpeg).
const std::string &classFolder();

// A folder with lesson.mp4 as above, but its pictures coded as MPEG-4 Part 2 (a key frame every
// 12 pictures); empty when it could not be made.
const std::string &mpeg4Folder();

// A 20 s file of 1280 × 720 at 25 pictures a second with sound (H.264, AAC), alone in a folder
// of its own; empty when it could not be made.
const std::string &hdFolder();

// A short film whose header holds a 70 MB attachment (a header larger than any real one), alone
// in a folder of its own as header.mkv; empty when it could not be made.
const std::string &hugeHeaderFolder();

// The left half's luma of lesson.mp4 at ms.
inline double lessonLuma(int64_t ms)
{
    return 16 + 20 * static_cast<double>(ms) / 1000;
}

} // namespace mediaFiles
