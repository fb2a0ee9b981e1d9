/*
 * Makes the folders of media files by running ffmpeg through the shell and by writing deliberately
 * odd files byte by byte. Each public function runs its builder through its own once_flag and
 * keeps the resulting path in a static string. A builder asks privateFolder for a fresh directory,
 * fills it and returns its path, or an empty string when a step reports failure. Directories of
 * failed builds stay on the same list as the good ones, so the exit handler removes both.
 */
#include "frameworks/libPramoxOSX/testing/MediaFiles.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

namespace mediaFiles {

namespace {

// Makes one shell word of the path. Inside single quotes only the quote itself is special, so it
// closes the string, adds an escaped quote and opens it again: a'b becomes 'a'\''b'.
std::string quoted(const std::string &path)
{
    std::string out = "'";
    for (char c : path)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Blocks until the shell command has ended; only exit status 0 counts as success.
bool run(const std::string &command)
{
    return std::system(command.c_str()) == 0;
}

// A private folder (mode 0700) that is removed when the process ends.
std::string privateFolder()
{
    const char *tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/orv-media-XXXXXX";
    // mkdtemp replaces the X's in place, so it needs a writable buffer that ends in a zero byte.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!mkdtemp(name.data()))
        return {};
    // Constructed before the exit handler is registered. Exit work runs in reverse order, so the
    // handler still finds the list alive.
    static std::vector<std::string> made;
    // The initializer of a static runs once, which registers a single handler however many folders
    // are made.
    static const bool cleanUp = [] {
        std::atexit([] {
            for (const std::string &folder : made) {
                // The error_code overload keeps a failed removal from throwing out of an exit
                // handler, which would end in std::terminate.
                std::error_code ignored;
                std::filesystem::remove_all(folder, ignored);
            }
        });
        return true;
    }();
    (void) cleanUp;
    made.emplace_back(name.data());
    return made.back();
}

// Replaces any earlier content. The temporary stream closes at the end of the statement, before
// the function returns.
void write(const std::string &path, const std::string &bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// Lowest byte first, as RIFF wants its numbers: little(8036, 4) gives 64 1F 00 00 in hex.
std::string little(uint32_t value, int bytes)
{
    std::string out;
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
    return out;
}

const std::string Ffmpeg = "ffmpeg -nostdin -v error -y ";

// The lesson's pictures and tone, its pictures coded by the codec options given.
bool makeLesson(const std::string &path, const std::string &videoCoding)
{
    // Over the 10 s the left half climbs from 16 towards 216 and the right half falls from 235
    // towards 35; at T = 3 they are 76 and 175. lessonLuma in the header repeats the left formula,
    // so the two must change together.
    return run(Ffmpeg
               + "-f lavfi -i \"color=c=black:s=320x240:r=25:d=10,format=yuv420p,"
                 "geq=lum='if(lt(X,W/2),16+20*T,235-20*T)':cb=128:cr=128\" "
                 "-f lavfi -i \"sine=frequency=440:sample_rate=48000:duration=10\" "
               + videoCoding + " -pix_fmt yuv420p -c:a aac -shortest " + quoted(path));
}

std::string makeClassFolder()
{
    const std::string folder = privateFolder();
    if (folder.empty())
        return {};
    const std::string lesson = folder + "/lesson.mp4";
    // At 25 pictures a second, -g 25 puts key frames at most one second apart. The && chain skips
    // the remaining ffmpeg runs after the first that fails.
    const bool made = makeLesson(lesson, "-c:v libx264 -preset ultrafast -g 25")
                      && run(Ffmpeg
                             + "-f lavfi -i \"sine=frequency=660:sample_rate=44100:duration=3\" "
                               "-c:a libmp3lame "
                             + quoted(folder + "/song.mp3"))
                      && run(Ffmpeg + "-f lavfi -i \"anullsrc=r=8000:cl=mono\" -t 0.2 " +
                             [] {
                                 // Maps the one silent input forty times, and each mapping becomes
                                 // a sound stream of its own.
                                 std::string maps;
                                 for (int i = 0; i < 40; ++i)
                                     maps += "-map 0:a ";
                                 return maps;
                             }()
                             + "-c:a pcm_s16le " + quoted(folder + "/streams.mkv"));
    if (!made)
        return {};
    std::ifstream in(lesson, std::ios::binary);
    std::string head(2000, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    write(folder + "/broken.mp4", head);
    write(folder + "/empty.mp4", "");
    write(folder + "/notes.mp4", "These are the notes of the lesson, not a film.\n");
    // RIFF WAVE with the format tag 0x4242, which names no codec.
    const std::string samples(8000, '\x55');
    // The RIFF size counts what follows it: 4 for WAVE, 24 for the fmt chunk and 8 for the data
    // chunk's head make 36, plus 8000 samples. One channel of 8 bits at 8000 Hz makes this one
    // second.
    write(folder + "/unknown.wav",
          "RIFF" + little(36 + samples.size(), 4) + "WAVEfmt " + little(16, 4) + little(0x4242, 2)
              + little(1, 2) + little(8000, 4) + little(8000, 4) + little(1, 2) + little(8, 2)
              + "data" + little(samples.size(), 4) + samples);
    // A 4:2:0 picture of this size needs 6000 × 4000 × 1.5 = 36,000,000 bytes, but only 4096
    // follow the FRAME line.
    write(folder + "/huge.y4m",
          "YUV4MPEG2 W6000 H4000 F25:1 Ip A1:1 C420jpeg\nFRAME\n" + std::string(4096, '\x80'));
    return folder;
}

std::string makeMpeg4Folder()
{
    const std::string folder = privateFolder();
    if (folder.empty())
        return {};
    return makeLesson(folder + "/lesson.mp4", "-c:v mpeg4 -q:v 2") ? folder : std::string();
}

std::string makeHdFolder()
{
    const std::string folder = privateFolder();
    if (folder.empty())
        return {};
    const bool made = run("ffmpeg -nostdin -v error -y -f lavfi -i testsrc2=s=1280x720:r=25:d=20 "
                          "-f lavfi -i \"sine=frequency=440:sample_rate=48000:duration=20\" "
                          "-c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a aac -shortest "
                          + quoted(folder + "/hd.mp4"));
    return made ? folder : std::string();
}

std::string makeHugeHeaderFolder()
{
    const std::string folder = privateFolder();
    if (folder.empty())
        return {};
    const std::string attachment = folder + "/attachment.bin";
    // resize_file needs an existing file, so the lambda creates an empty one and closes it before
    // the path is passed on. The added length reads as zeros.
    std::filesystem::resize_file(
        [&] {
            std::ofstream(attachment, std::ios::binary);
            return attachment;
        }(),
        70'000'000);
    const bool made
        = run("ffmpeg -nostdin -v error -y -f lavfi -i color=c=black:s=320x240:r=25:d=2 "
              "-c:v libx264 -preset ultrafast -attach "
              + quoted(attachment) + " -metadata:s:t mimetype=application/octet-stream "
              + quoted(folder + "/header.mkv"));
    // Removed whether or not ffmpeg succeeded; on success its bytes are already inside header.mkv,
    // which is then alone in the folder.
    std::filesystem::remove(attachment);
    return made ? folder : std::string();
}

} // namespace

// Callers that arrive during the first build wait for it. An empty result is kept too, so a failed
// build is not tried again in this process.
const std::string &classFolder()
{
    static std::once_flag once;
    static std::string folder;
    std::call_once(once, [] { folder = makeClassFolder(); });
    return folder;
}

const std::string &mpeg4Folder()
{
    static std::once_flag once;
    static std::string folder;
    std::call_once(once, [] { folder = makeMpeg4Folder(); });
    return folder;
}

const std::string &hdFolder()
{
    static std::once_flag once;
    static std::string folder;
    std::call_once(once, [] { folder = makeHdFolder(); });
    return folder;
}

const std::string &hugeHeaderFolder()
{
    static std::once_flag once;
    static std::string folder;
    std::call_once(once, [] { folder = makeHugeHeaderFolder(); });
    return folder;
}

} // namespace mediaFiles
