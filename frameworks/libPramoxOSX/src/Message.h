#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pramox {

// Everything that passes between a client and the class service. Requests go from a client to
// the service and get one Reply each; events go from the service into a client's queue. The
// meaning of the generic fields is given per type below (num, text, list, map, texts, record).
enum class MsgType : uint16_t {
    None = 0,
    Reply, // num[0] 1 ok, 0 refused; num[1] a result number; text[0] a result text; others by request

    // --- requests ---
    Join = 100, // text[0] name, text[1] class name, text[2] app version; num[0] class, num[1] user,
                // num[2] role, num[3] client type
    Leave,      // num[0] end the class
    SetPresenter,    // num[0] user
    Eject,           // num[0] user, num[1] bar from the class
    AnnotationRight, // num[0] user, num[1] grant
    Topmost,         // num[0] user, num[1] on top
    UpgradeClient,   // num[0] user
    Rename,          // num[0] user, text[0] name, text[1] extra
    GrantHost,       // num[0] user
    UserAudio,       // num[0] user, num[1] open
    UserVideo,       // num[0] user, num[1] open
    Invite,          // num[0] user, num[1] 1 audio 2 video 3 both, num[2] cancel
    SetData,         // text[0] key, num[0] value
    SetDataKey,      // text[0] key, text[1] value
    Lock,            // num[0] locked
    Record,          // num[0] state
    Publish,         // num[0] state
    RecordRemind,    // num[0] show, num[1] last time
    EntranceBitSet,  // num[0] bit
    EntranceBitGet,  // num[0] bit
    ServerTime,
    ClassAlarm,
    LessonTimer, // num[0] 0 start, 1 pause, 2 resume
    LessonTime,
    PushUserList,    // num[0] push
    SetFakeQuantity, // num[0] quantity
    GetFakeQuantity,
    SetWebLayout, // num[0] layout
    Handup,       // text[0] data
    Handdown,     // num[0] all
    Rollcall,     // num[0] duration
    RollcallAck,
    IsRollCalling,
    SaveRollcall,
    PushNotSign,  // list: users
    BroadcastMsg, // text[0] message, num[0] buffer
    BroadcastCmd, // map, num[0] buffer
    Navigate,     // text[0] url
    IdcList,      // reply: map (id, name)
    IdcGet,       // reply: text[0]
    IdcSet,       // text[0] id
    LayoutSync,   // record: LayoutInfo
    LayoutGetAll, // reply: texts, each a LayoutInfo record
    TokenDetect,
    TokenGet, // num[0] code
    TokenRelease,
    TaskUpload,     // record: task
    TaskRequest,    // num[0] type, num[1] user, text[0] key
    ChatPublic,     // text[0] msg, text[1] rich, text[2] id; texts: sub-class, group, content type
    ChatPrivate,    // text[0] msg, text[1] rich, text[2] id, num[0] to; texts: content type
    ChatPanelist,   // text[0] msg, text[1] rich, text[2] id; texts: content type
    ChatCensorMsg,  // text[0] id
    ChatCensorUser, // num[0] user
    ChatEnable,     // num[0] user, num[1] enable
    VoteAdd,        // record: CVoteGroup
    VoteDel,        // text[0] id
    VotePublish,    // text[0] id, num[0] force
    VotePublishResult, // text[0] id
    VoteSubmit,        // text[0] id; texts: question id, option id, reserved, … in threes
    VoteDeadline,      // text[0] id
    VoteThirdUrl,      // text[0] url
    VoteImport,        // text[0] JSON
    VoteExport,        // reply: text[0] JSON
    VoteClose,
    CardPublish, // num[0] type, num[1] timeout; list: ids; texts: option texts
    CardResult,  // list: right ids
    CardSubmit,  // list: ids
    CardEnd,
    CardId,         // reply: text[0]
    DrawBegin,      // num[0] 0 lottery 1 random pick, text[0] payload
    DrawEnd,        // num[0] kind, text[0] payload
    DrawCancel,     // num[0] kind
    PraiseInfo,     // text[0] type, num[0] user
    PraiseSetTotal, // text[0] type, num[0] total
    PraiseSend,     // text[0] type, num[0] to, num[1] count (1 for one praise), text[1] comment,
                    // text[2] receiver name; num[2] 1 for a batch
    PraiseRecvList, // text[0] type, num[0] max users
    PraiseTotal,    // text[0] type
    LodStart,       // text[0] media id, num[0] start time (ms), num[1] repeat
    LodSkip,        // text[0] media id, num[0] time (ms)
    LodPause,       // text[0] media id
    LodStop,        // text[0] media id
    AsBegin,        // num[0] a browser share; reply num[1] the share's serial
    AsEnd,
    AsForceKey,

    // --- events ---
    EvInit = 300,   // num[0] ok (made by the client itself)
    EvJoin,         // num[0] result, num[1] own id; record: own UserInfo; texts: everybody's
    EvLeave,        // num[0] reason
    EvLock,         // num[0]
    EvPublish,      // num[0] state
    EvRecord,       // num[0] state
    EvData,         // text[0] key, num[0] value, num[1] writer, num[2] writer's role
    EvDataKey,      // text[0] key, text[1] value, num[1] writer, num[2] writer's role
    EvUserJoin,     // record: UserInfo
    EvUserUpdate,   // record: UserInfo, num[0] update flags
    EvUserLeave,    // num[0] user
    EvBroadcastMsg, // text[0]
    EvRollcall,     // num[0] duration
    EvRollcallAck,  // num[0] user
    EvHandup,       // num[0] user, text[0] data
    EvHanddown,     // num[0] user
    EvSendLog,
    EvSettingInt,   // text[0] key, num[0] value
    EvSettingText,  // text[0] key, text[1] value
    EvUpgrade,      // text[0]
    EvLottery,      // num[0] code, text[0] payload
    EvRandomSelect, // num[0] code, text[0] payload
    EvWebLayout,    // num[0]
    EvPushQuantity, // num[0]
    EvPushList,     // num[0]
    EvLessonPaused, // num[0]
    EvRollcallAdd,
    EvRecordRemind, // num[0] result, num[1] show, num[2] last time
    EvClassAlarm,   // num[0] time
    EvBroadcastCmd, // map
    EvLayoutSync,   // record: LayoutInfo
    EvPresenter,    // num[0] user
    EvNeedPresenter,
    EvEntranceBits,   // num[0]
    EvNavigate,       // text[0]
    EvChatEnable,     // num[0]
    EvChatMessage,    // num[0] sender, num[1] role, num[2] type; text[0] msg, text[1] rich,
                      // text[2] id; texts[0] sender name
    EvChatCensorUser, // num[0] user
    EvChatCensorMsg,  // text[0] id
    EvVoteAdd,        // record: CVoteGroup, num[0] acting user
    EvVoteDel,
    EvVotePublish,
    EvVoteResult,
    EvVoteSubmit,
    EvVoteDeadline,
    EvVotePostUrl, // text[0] url, num[0] user
    EvVoteClose,
    EvCardPublish, // num[0] type, num[1] timeout; list: ids; texts: option texts
    EvCardResult,  // num[0] type, num[1] total; list: count, right, count, right …
    EvCardSubmit,  // num[0] user; list: ids
    EvCardEnd,
    EvPraiseSet, // num[0] result, text[0] type, record: CPraiseUserInfo
    EvPraiseInfo,
    EvPraiseSend,
    EvPraiseBatch,
    EvPraiseTotal,  // num[0] result, text[0] type, num[1] total
    EvPraiseList,   // num[0] result, text[0] type; texts: CPraiseInfo records
    EvPraiseNotify, // text[0] type, num[0] from, num[1] to, num[2] time, num[3] action,
                    // text[1] comment; texts[0], texts[1]: the two CPraiseUserInfo records
    EvTaskAnswer,   // text[0] key, num[0] type, num[1] result, text[1] JSON
    EvLodStart,     // the media item: text[0] id, text[1] name, num[1] total (ms), num[2] position
                    // (ms), num[3] repeat; num[0] the player
    EvLodSkip,      // as EvLodStart
    EvLodPause,     // as EvLodStart
    EvLodStop,      // as EvLodStart
    EvLodPlaying,   // as EvLodStart
    EvAsBegin,      // num[0] sharer, num[1] share serial
    EvAsEnd,        // num[0] share serial
    EvAsForceKey,   // to the sharer: num[0] who asks for a key frame
    EvSpeaker,      // num[0] the speaker opened, else closed (made by the client itself)
};

struct Message
{
    MsgType type = MsgType::None;
    int64_t num[4] = {};
    std::string text[3];
    std::vector<std::string> texts;
    std::vector<int64_t> list;
    std::vector<std::pair<std::string, std::string>> map;
    std::string record;

    Message() = default;
    explicit Message(MsgType messageType)
        : type(messageType)
    {}

    // Rough size on the wire, for the bandwidth figures.
    std::size_t approximateSize() const;
};

// A reply with only a flag (and an optional number).
Message reply(bool ok, int64_t result = 0);

// The reply to a client whose connection the service no longer has (num[3] marks it).
Message lineCut();
bool isLineCut(const Message &answer);

// Bytes for a socket, and back. Decoding refuses anything malformed or larger than the limits.
std::string encodeMessage(const Message &message);
bool decodeMessage(std::string_view bytes, Message &message);

} // namespace pramox
