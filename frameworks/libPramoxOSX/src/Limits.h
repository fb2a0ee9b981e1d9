#pragma once

#include <cstddef>

// What the class service takes in: anything larger is refused, so one client cannot grow the
// state that every other client receives.
namespace pramox::limits {

constexpr std::size_t LaunchCodeBytes = 4096;
constexpr std::size_t NameBytes = 256;       // user names, class names
constexpr std::size_t KeyBytes = 256;        // room data keys, command keys, message ids
constexpr std::size_t TextBytes = 64 * 1024; // room data texts, chat rich text, payloads
constexpr std::size_t UrlBytes = 4096;
constexpr std::size_t RoomDataItems = 1024;            // integer and text items each
constexpr std::size_t RoomDataBytes = 4 * 1024 * 1024; // all text items together
constexpr std::size_t SeatEntries = 64;
constexpr std::size_t MapEntries = 64; // broadcast commands
constexpr std::size_t MapValueBytes = 16 * 1024;
constexpr std::size_t BufferedAnnouncements = 50;
constexpr std::size_t ChatLogEntries = 10000;
constexpr std::size_t VotePapers = 200;
constexpr std::size_t PaperBytes = 1024 * 1024; // one paper in its wire form
constexpr std::size_t VoteQuestions = 100;
// A paper's title, a stem and an option text, in UTF-16 units as the teacher's editor counts them.
constexpr std::size_t VoteTextUnits = 200;
constexpr std::size_t VoteOptions = 8;
constexpr std::size_t CardOptions = 8;
constexpr std::size_t CardOptionBytes = 64;
constexpr std::size_t Layouts = 64;
constexpr std::size_t TaskLog = 100000;
constexpr std::size_t MessageBytes = 8 * 1024 * 1024; // one encoded message
constexpr std::size_t SocketClients = 1024; // connections of the socket service that joined
// Connections of the socket service that have not joined (yet): how many, for how long, and how
// much each may send before its join.
constexpr std::size_t WaitingSocketClients = 64;
constexpr int JoinTimeMs = 10000;
constexpr std::size_t JoinFrameBytes = 4096; // a join's frame (its texts are capped far below)
constexpr std::size_t BytesBeforeJoin = 16 * 1024;
// Frames of one connection that do not decode, are no request or hold a picture that does not
// check out, before the service ends the connection.
constexpr std::size_t GarbageFrames = 8;
constexpr std::size_t ClientBacklogBytes = 64 * 1024 * 1024; // unsent bytes for one client
constexpr std::size_t Documents = 64;                        // documents and whiteboards of a class
constexpr std::size_t DocumentPages = 500;
constexpr std::size_t PageDataBytes = 4 * 1024 * 1024; // one page's SWF data
constexpr std::size_t ThumbnailBytes = 256 * 1024;     // one page's thumbnail picture
constexpr std::size_t ExtInfoBytes = 4096;             // a document's extra information
constexpr std::size_t UploadFileBytes = 50 * 1024 * 1024;
constexpr std::size_t AnnoPoints = 16384;           // points of one free-pen record
constexpr std::size_t PageAnnotations = 20000;      // records kept for one page
constexpr std::size_t AnnotationBytes = 256 * 1024; // one record in its wire form

} // namespace pramox::limits
