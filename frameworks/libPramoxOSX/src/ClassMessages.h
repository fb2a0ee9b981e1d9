/*
 * Defines the bodies that a class's client and service exchange, as plain structs that give a type
 * number and pass their members to a visitor in fields(). A handler switches on Message::type()
 * and reads the body with as<>(), as CardArea and ChatArea do. Many requests have an event that
 * tells other clients the outcome, often with the acting user added. ClassBodies, at the end,
 * gathers the bodies into one BodyList. The structs are aggregates which callers fill with
 * designated initializers, and C++ takes those in declaration order only, so moving a member can
 * break callers.
 */
#pragma once

#include "frameworks/libPramoxOSX/include/PraiseRecords.h"
#include "frameworks/libPramoxOSX/include/RoomRecords.h"
#include "frameworks/libPramoxOSX/include/UserInfo.h"
#include "frameworks/libPramoxOSX/include/VoteRecords.h"
#include "frameworks/libPramoxOSX/src/Message.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The requests, answers and events of a class: presence, room data, class state, roll call,
// chat, votes, answer cards, draws, praise and behaviour reports. Type numbers: answers 2-99,
// requests 100-299, events 300-499.

namespace pramox {

// Which drawing tool a draw request is for.
namespace DrawTool {
// The values travel in the tool field of the draw requests, so client and service must agree on
// them.
constexpr int32_t Lottery = 0;
constexpr int32_t RandomSelect = 1;
} // namespace DrawTool

namespace msg {

// One chosen option of a vote submission.
struct VoteChoice
{
    // A question with several chosen options takes one VoteChoice for each, all with the same
    // questionId.
    std::string questionId{};
    std::string answerId{};
    std::string reserved{};
    // VoteChoice has no Type, since it travels inside VoteSubmit and not as a body of its own.
    void fields(auto &v) { v(questionId, answerId, reserved); }
};

// --- answers ---------------------------------------------------------------------------------

// The answer to IdcList: id and name of each line.
struct IdcLines
{
    static constexpr MsgType Type{2};
    // Pairs in a vector keep the order they were put in and would let an id come twice; a reader
    // that needs a lookup builds its own.
    std::vector<std::pair<std::string, std::string>> lines{};
    void fields(auto &v) { v(lines); }
};

// The answer to LayoutGetAll.
struct Layouts
{
    static constexpr MsgType Type{3};
    std::vector<LayoutInfo> layouts{};
    void fields(auto &v) { v(layouts); }
};

// What a call answers when its request went out whole but the service's answer did not come in
// time: the service may have done it or not. The client's line makes it; the service never
// sends it.
struct Unanswered
{
    // Since the request may have been carried out, repeating it can act twice. Chat guards against
    // that with the message id: ChatArea answers a sender's repeat as it did the first.
    static constexpr MsgType Type{4};
    void fields(auto &) {}
};

// What a call answers when its request never went out although the line is there: other calls
// held the line past the call's wait, or the service has left a call unanswered and calls are
// refused until it is heard from. The service knows nothing of it; the client's line makes it.
struct NotSent
{
    // Kept apart from Unanswered because here a repeat cannot act twice: the request never left
    // the client.
    static constexpr MsgType Type{5};
    // An empty fields() still has to be there, so that code walking a body's members can treat
    // this one like the rest.
    void fields(auto &) {}
};

// --- requests --------------------------------------------------------------------------------

struct Join
{
    static constexpr MsgType Type{100};
    // User and class ids are 64 bits wide throughout the messages, while role and clientType are
    // 32-bit numbers.
    int64_t classId = 0;
    int64_t userId = 0;
    int32_t role = 0;
    int32_t clientType = 0;
    std::string name{};
    std::string className{};
    std::string appVersion{};
    // The launch code's MAC (may be empty).
    std::string mac{};
    // What is missing from this call no visitor sees, so a new member must be named here too;
    // client and service must agree on the order.
    void fields(auto &v) { v(classId, userId, role, clientType, name, className, appVersion, mac); }
};

struct Leave
{
    static constexpr MsgType Type{101};
    // False by default, so Leave{} asks for the caller's own departure alone.
    bool endClass = false;
    void fields(auto &v) { v(endClass); }
};

// userId 0: no presenter
struct SetPresenter
{
    static constexpr MsgType Type{102};
    int64_t userId = 0;
    void fields(auto &v) { v(userId); }
};

// bar: the user may not come back
struct Eject
{
    static constexpr MsgType Type{103};
    int64_t userId = 0;
    bool bar = false;
    void fields(auto &v) { v(userId, bar); }
};

// One request serves both ways, with grant false taking the right back; a request that leaves
// grant out therefore revokes.
struct AnnotationRight
{
    static constexpr MsgType Type{104};
    int64_t userId = 0;
    bool grant = false;
    void fields(auto &v) { v(userId, grant); }
};

struct Topmost
{
    static constexpr MsgType Type{105};
    int64_t userId = 0;
    bool top = false;
    void fields(auto &v) { v(userId, top); }
};

struct UpgradeClient
{
    static constexpr MsgType Type{106};
    int64_t userId = 0;
    void fields(auto &v) { v(userId); }
};

struct Rename
{
    static constexpr MsgType Type{107};
    int64_t userId = 0;
    std::string name{};
    std::string extra{};
    void fields(auto &v) { v(userId, name, extra); }
};

struct GrantHost
{
    static constexpr MsgType Type{108};
    int64_t userId = 0;
    void fields(auto &v) { v(userId); }
};

// Has the same members as UserVideo; the type number alone tells a receiver which of the two is
// meant.
struct UserAudio
{
    static constexpr MsgType Type{109};
    int64_t userId = 0;
    bool open = false;
    void fields(auto &v) { v(userId, open); }
};

struct UserVideo
{
    static constexpr MsgType Type{110};
    int64_t userId = 0;
    bool open = false;
    void fields(auto &v) { v(userId, open); }
};

// media: 1 audio, 2 video, 3 both
struct Invite
{
    static constexpr MsgType Type{111};
    int64_t userId = 0;
    // The values work as bits: 1 | 2 = 3, so media & 2 is non-zero for video and for both. The
    // default 0 names neither.
    int32_t media = 0;
    bool cancel = false;
    void fields(auto &v) { v(userId, media, cancel); }
};

struct SetData
{
    static constexpr MsgType Type{112};
    // Carries a number under a key; SetDataKey carries text. The two have their own type numbers
    // and their own events, EvData and EvDataKey.
    Text key{};
    int64_t value = 0;
    void fields(auto &v) { v(key, value); }
};

struct SetDataKey
{
    static constexpr MsgType Type{113};
    std::string key{};
    std::string value{};
    void fields(auto &v) { v(key, value); }
};

struct Lock
{
    static constexpr MsgType Type{114};
    bool locked = false;
    void fields(auto &v) { v(locked); }
};

// state: a RecordState
struct Record
{
    static constexpr MsgType Type{115};
    // Sent as 32 bits, while EvRecord holds a state in 8, so only states of 0 to 255 keep their
    // value there: 256 would become 0.
    int32_t state = 0;
    void fields(auto &v) { v(state); }
};

struct Publish
{
    static constexpr MsgType Type{116};
    // As with Record, the state field of the event, EvPublish, is 8 bits wide.
    int32_t state = 0;
    void fields(auto &v) { v(state); }
};

struct RecordRemind
{
    static constexpr MsgType Type{117};
    bool show = false;
    uint32_t lastTime = 0;
    void fields(auto &v) { v(show, lastTime); }
};

struct EntranceBitSet
{
    static constexpr MsgType Type{118};
    // Names one bit, whereas EvEntranceBits carries a 32-bit word, so its receiver gets the bits
    // together and not the single change.
    int32_t bit = 0;
    void fields(auto &v) { v(bit); }
};

// Reply.result: the bit
struct EntranceBitGet
{
    static constexpr MsgType Type{119};
    int32_t bit = 0;
    void fields(auto &v) { v(bit); }
};

// Reply.result: the service's clock
struct ServerTime
{
    static constexpr MsgType Type{120};
    void fields(auto &) {}
};

struct ClassAlarm
{
    static constexpr MsgType Type{121};
    void fields(auto &) {}
};

// operation: 0 start, 1 pause, 2 resume
struct LessonTimer
{
    static constexpr MsgType Type{122};
    // 0 is both the default and the start operation, so LessonTimer{} starts the timer.
    int32_t operation = 0;
    void fields(auto &v) { v(operation); }
};

// Reply.result: seconds
struct LessonTime
{
    // In seconds, whereas EvLessonClock gives milliseconds: a lesson of 90 s reads 90 here and
    // 90000 there.
    static constexpr MsgType Type{123};
    void fields(auto &) {}
};

struct PushUserList
{
    static constexpr MsgType Type{124};
    bool push = false;
    void fields(auto &v) { v(push); }
};

struct SetFakeQuantity
{
    static constexpr MsgType Type{125};
    // Unsigned, so a quantity below zero cannot be asked for; -1 would arrive as 4294967295.
    uint32_t quantity = 0;
    void fields(auto &v) { v(quantity); }
};

// Reply.result: the quantity
struct GetFakeQuantity
{
    static constexpr MsgType Type{126};
    void fields(auto &) {}
};

struct SetWebLayout
{
    static constexpr MsgType Type{127};
    int32_t layout = 0;
    void fields(auto &v) { v(layout); }
};

// Names no user, since the service knows who calls; EvHandup carries the userId.
struct Handup
{
    static constexpr MsgType Type{128};
    std::string data{};
    void fields(auto &v) { v(data); }
};

struct Handdown
{
    static constexpr MsgType Type{129};
    bool all = false;
    void fields(auto &v) { v(all); }
};

// refused: Reply.result a RollCallArea::Result
struct Rollcall
{
    static constexpr MsgType Type{130};
    int32_t seconds = 0;
    void fields(auto &v) { v(seconds); }
};

// Like Handup it names no user; EvRollcallAck has the id.
struct RollcallAck
{
    static constexpr MsgType Type{131};
    void fields(auto &) {}
};

// Reply.result: 1 while one runs
struct IsRollCalling
{
    static constexpr MsgType Type{132};
    void fields(auto &) {}
};

struct SaveRollcall
{
    static constexpr MsgType Type{133};
    void fields(auto &) {}
};

struct PushNotSign
{
    static constexpr MsgType Type{134};
    std::vector<int64_t> users{};
    void fields(auto &v) { v(users); }
};

struct BroadcastMsg
{
    static constexpr MsgType Type{135};
    std::string message{};
    // buffer stays between caller and service: EvBroadcastMsg has the text alone.
    bool buffer = false;
    void fields(auto &v) { v(message, buffer); }
};

struct BroadcastCmd
{
    static constexpr MsgType Type{136};
    // A list of pairs and not a map: order and repeated names are kept. EvBroadcastCmd adds the
    // sender's id, which EvBroadcastMsg lacks.
    std::vector<std::pair<std::string, std::string>> command{};
    bool buffer = false;
    void fields(auto &v) { v(command, buffer); }
};

struct Navigate
{
    static constexpr MsgType Type{137};
    std::string url{};
    void fields(auto &v) { v(url); }
};

// answered with IdcLines
struct IdcList
{
    static constexpr MsgType Type{138};
    void fields(auto &) {}
};

// Reply.text: the current line's id
struct IdcGet
{
    static constexpr MsgType Type{139};
    void fields(auto &) {}
};

struct IdcSet
{
    static constexpr MsgType Type{140};
    std::string id{};
    void fields(auto &v) { v(id); }
};

struct LayoutSync
{
    static constexpr MsgType Type{141};
    // Holds one whole LayoutInfo, as EvLayoutSync does; LayoutGetAll is answered with a list of
    // them.
    LayoutInfo layout{};
    void fields(auto &v) { v(layout); }
};

// answered with Layouts
struct LayoutGetAll
{
    static constexpr MsgType Type{142};
    void fields(auto &) {}
};

// Reply.result: the token's code
struct TokenDetect
{
    static constexpr MsgType Type{143};
    void fields(auto &) {}
};

// code: 1 screen share, 2 media file
struct TokenGet
{
    static constexpr MsgType Type{144};
    // The default 0 is neither of the two codes, so a caller has to set it.
    int32_t code = 0;
    void fields(auto &v) { v(code); }
};

struct TokenRelease
{
    static constexpr MsgType Type{145};
    void fields(auto &) {}
};

// cardUsers: user and whether right
struct TaskUpload
{
    static constexpr MsgType Type{146};
    int64_t userId = 0;
    int64_t optUserId = 0;
    int32_t action = 0;
    uint32_t value = 0;
    std::string kind{};
    std::string text{};
    std::vector<std::pair<int64_t, bool>> cardUsers{};
    void fields(auto &v) { v(userId, optUserId, action, value, kind, text, cardUsers); }
};

struct TaskRequest
{
    static constexpr MsgType Type{147};
    int32_t requestType = 0;
    int64_t userId = 0;
    // EvTaskAnswer holds key and requestType too, by which the answer, coming as an event, can be
    // matched to this request.
    std::string key{};
    void fields(auto &v) { v(requestType, userId, key); }
};

// Reply.text: the message id
struct ChatPublic
{
    static constexpr MsgType Type{148};
    std::string text{};
    std::string rich{};
    // Empty lets the service make an id of the form "msg-1". A given one must pass validKey and
    // gets the sender an EvChatSendState.
    std::string id{};
    // subClass, group and contentType are checked for size by ChatArea but are not part of
    // EvChatMessage, so receivers do not see them.
    std::string subClass{};
    std::string group{};
    std::string contentType{};
    void fields(auto &v) { v(text, rich, id, subClass, group, contentType); }
};

struct ChatPrivate
{
    static constexpr MsgType Type{149};
    std::string text{};
    std::string rich{};
    std::string id{};
    // The receiver must be in the class and not the sender itself; a student's choice is narrowed
    // further by ChatRules.
    int64_t to = 0;
    std::string contentType{};
    void fields(auto &v) { v(text, rich, id, to, contentType); }
};

// Has no receiver field, as ChatArea sends it to each teacher-side member other than the sender.
struct ChatPanelist
{
    static constexpr MsgType Type{150};
    std::string text{};
    std::string rich{};
    std::string id{};
    std::string contentType{};
    void fields(auto &v) { v(text, rich, id, contentType); }
};

struct ChatCensorMsg
{
    static constexpr MsgType Type{151};
    // Works while the message is in ChatArea's log; the sender and the teacher side may recall it,
    // others are refused.
    std::string id{};
    void fields(auto &v) { v(id); }
};

// Taken from the teacher side only and passed on as EvChatCensorUser with the same id. It does not
// mute the user, for which ChatEnable exists.
struct ChatCensorUser
{
    static constexpr MsgType Type{152};
    int64_t userId = 0;
    void fields(auto &v) { v(userId); }
};

struct ChatEnable
{
    static constexpr MsgType Type{153};
    int64_t userId = 0;
    // False mutes. The default is false, so a request that leaves it out takes the user's chat
    // right away.
    bool enable = false;
    void fields(auto &v) { v(userId, enable); }
};

// Reply.text: the paper's id
struct VoteAdd
{
    static constexpr MsgType Type{154};
    // The whole paper travels in the request; later requests name it by the id from Reply.text.
    CVoteGroup paper{};
    void fields(auto &v) { v(paper); }
};

struct VoteDel
{
    static constexpr MsgType Type{155};
    std::string id{};
    void fields(auto &v) { v(id); }
};

struct VotePublish
{
    static constexpr MsgType Type{156};
    std::string id{};
    bool force = false;
    void fields(auto &v) { v(id, force); }
};

struct VotePublishResult
{
    static constexpr MsgType Type{157};
    std::string id{};
    void fields(auto &v) { v(id); }
};

struct VoteSubmit
{
    static constexpr MsgType Type{158};
    std::string id{};
    // One submission may cover several questions: the choices lie in one flat list and are told
    // apart by questionId.
    std::vector<VoteChoice> choices{};
    void fields(auto &v) { v(id, choices); }
};

struct VoteDeadline
{
    static constexpr MsgType Type{159};
    std::string id{};
    void fields(auto &v) { v(id); }
};

struct VoteThirdUrl
{
    static constexpr MsgType Type{160};
    std::string url{};
    void fields(auto &v) { v(url); }
};

struct VoteImport
{
    static constexpr MsgType Type{161};
    std::string json{};
    void fields(auto &v) { v(json); }
};

// Reply.text: the papers as JSON
struct VoteExport
{
    static constexpr MsgType Type{162};
    void fields(auto &) {}
};

struct VoteClose
{
    static constexpr MsgType Type{163};
    void fields(auto &) {}
};

// Reply.text: the new card's id
struct CardPublish
{
    static constexpr MsgType Type{164};
    // 1 takes one option at most, 2 several; CardArea refuses other values, the default 0 among
    // them.
    int32_t cardType = 0;
    // Zero or more. CardArea hands it to the clients and does not end the card by it.
    int32_t timeout = 0;
    // At least two options, with positive and distinct ids and texts that are not empty.
    // CardSubmit and CardResult refer to these ids, EvCardResult to the places in the list.
    std::vector<std::pair<int32_t, std::string>> options{};
    void fields(auto &v) { v(cardType, timeout, options); }
};

struct CardResult
{
    static constexpr MsgType Type{165};
    // Each must be an option of the running card. An empty list is taken and marks no option
    // right.
    std::vector<int32_t> rightIds{};
    void fields(auto &v) { v(rightIds); }
};

struct CardSubmit
{
    static constexpr MsgType Type{166};
    // A student's whole answer at a time: a second request replaces the first. No id may come
    // twice, and a type 1 card takes one at most.
    std::vector<int32_t> ids{};
    void fields(auto &v) { v(ids); }
};

// Taken from the teacher side while a card runs, before or after its result; otherwise it is
// refused.
struct CardEnd
{
    static constexpr MsgType Type{167};
    void fields(auto &) {}
};

// Reply.text: the running card's id, or empty
struct CardId
{
    static constexpr MsgType Type{168};
    void fields(auto &) {}
};

// tool: a DrawTool; Reply.text: the payload sent
struct DrawBegin
{
    static constexpr MsgType Type{169};
    int32_t tool = 0;
    std::string payload{};
    void fields(auto &v) { v(tool, payload); }
};

struct DrawEnd
{
    static constexpr MsgType Type{170};
    int32_t tool = 0;
    std::string result{};
    void fields(auto &v) { v(tool, result); }
};

struct DrawCancel
{
    static constexpr MsgType Type{171};
    int32_t tool = 0;
    void fields(auto &v) { v(tool); }
};

// The figures come in an EvPraiseInfo, which has kind as well, so that answers for several kinds
// can be told apart.
struct PraiseInfo
{
    static constexpr MsgType Type{172};
    std::string kind{};
    int64_t userId = 0;
    void fields(auto &v) { v(kind, userId); }
};

struct PraiseSetTotal
{
    static constexpr MsgType Type{173};
    std::string kind{};
    uint32_t total = 0;
    void fields(auto &v) { v(kind, total); }
};

// count: of a batch; 0xFFFFFFFF takes one back
struct PraiseSend
{
    static constexpr MsgType Type{174};
    std::string kind{};
    int64_t to = 0;
    std::string toName{};
    std::string comment{};
    // 0xFFFFFFFF is -1 as an unsigned number. It has to be tested before any sum: in 32 bits 5 +
    // 0xFFFFFFFF gives 4, but a 64-bit sum gives 4294967300.
    uint32_t count = 0;
    bool batch = false;
    void fields(auto &v) { v(kind, to, toName, comment, count, batch); }
};

struct PraiseRecvList
{
    static constexpr MsgType Type{175};
    std::string kind{};
    uint32_t maxUsers = 0;
    void fields(auto &v) { v(kind, maxUsers); }
};

struct PraiseTotal
{
    static constexpr MsgType Type{176};
    std::string kind{};
    void fields(auto &v) { v(kind); }
};

// --- events ----------------------------------------------------------------------------------

// Made by the client itself.
struct EvInit
{
    static constexpr MsgType Type{300};
    bool ok = false;
    void fields(auto &v) { v(ok); }
};

// result a JoinResult; on success the own record and everybody's
struct EvJoin
{
    static constexpr MsgType Type{301};
    int32_t result = 0;
    int64_t myId = 0;
    // The user is back after its line was lost.
    bool failover = false;
    UserInfo mine{};
    // The state at entry. Later changes come one user at a time, by EvUserJoin, EvUserUpdate and
    // EvUserLeave.
    std::vector<UserInfo> present{};
    void fields(auto &v) { v(result, myId, failover, mine, present); }
};

struct EvLeave
{
    static constexpr MsgType Type{302};
    int32_t reason = 0;
    void fields(auto &v) { v(reason); }
};

struct EvLock
{
    static constexpr MsgType Type{303};
    bool locked = false;
    void fields(auto &v) { v(locked); }
};

struct EvPublish
{
    static constexpr MsgType Type{304};
    uint8_t state = 0;
    void fields(auto &v) { v(state); }
};

struct EvRecord
{
    static constexpr MsgType Type{305};
    uint8_t state = 0;
    void fields(auto &v) { v(state); }
};

struct EvData
{
    static constexpr MsgType Type{306};
    Text key{};
    int64_t value = 0;
    // writer and writerRole come on top of the key and value of SetData. With the role sent along,
    // a receiver can judge the write without looking the writer up.
    int64_t writer = 0;
    int32_t writerRole = 0;
    void fields(auto &v) { v(key, value, writer, writerRole); }
};

struct EvDataKey
{
    static constexpr MsgType Type{307};
    std::string key{};
    std::string value{};
    int64_t writer = 0;
    int32_t writerRole = 0;
    void fields(auto &v) { v(key, value, writer, writerRole); }
};

struct EvUserJoin
{
    static constexpr MsgType Type{308};
    UserInfo user{};
    void fields(auto &v) { v(user); }
};

// flags: UpdateFlag
struct EvUserUpdate
{
    static constexpr MsgType Type{309};
    // The full record and not a difference; flags names what changed, as UpdateFlag::Status does
    // when ChatArea mutes a user.
    UserInfo user{};
    int32_t flags = 0;
    void fields(auto &v) { v(user, flags); }
};

struct EvUserLeave
{
    static constexpr MsgType Type{310};
    // The id is enough, since a receiver has the record from EvJoin or EvUserJoin.
    int64_t userId = 0;
    void fields(auto &v) { v(userId); }
};

struct EvBroadcastMsg
{
    static constexpr MsgType Type{311};
    std::string message{};
    void fields(auto &v) { v(message); }
};

struct EvRollcall
{
    static constexpr MsgType Type{312};
    int32_t seconds = 0;
    void fields(auto &v) { v(seconds); }
};

struct EvRollcallAck
{
    static constexpr MsgType Type{313};
    int64_t userId = 0;
    void fields(auto &v) { v(userId); }
};

struct EvHandup
{
    static constexpr MsgType Type{314};
    int64_t userId = 0;
    std::string data{};
    void fields(auto &v) { v(userId, data); }
};

struct EvHanddown
{
    static constexpr MsgType Type{315};
    int64_t userId = 0;
    void fields(auto &v) { v(userId); }
};

struct EvSendLog
{
    static constexpr MsgType Type{316};
    void fields(auto &) {}
};

struct EvSettingInt
{
    static constexpr MsgType Type{317};
    std::string key{};
    int32_t value = 0;
    void fields(auto &v) { v(key, value); }
};

struct EvSettingText
{
    static constexpr MsgType Type{318};
    std::string key{};
    std::string value{};
    void fields(auto &v) { v(key, value); }
};

struct EvUpgrade
{
    static constexpr MsgType Type{319};
    std::string info{};
    void fields(auto &v) { v(info); }
};

// step: 1 begun, 2 ended, 3 cancelled
struct EvLottery
{
    static constexpr MsgType Type{320};
    // Starts at 0, which is none of the three steps.
    int32_t step = 0;
    std::string payload{};
    void fields(auto &v) { v(step, payload); }
};

// The same members as EvLottery: the draw requests tell the tools apart by tool, the events by
// type number.
struct EvRandomSelect
{
    static constexpr MsgType Type{321};
    int32_t step = 0;
    std::string payload{};
    void fields(auto &v) { v(step, payload); }
};

struct EvWebLayout
{
    static constexpr MsgType Type{322};
    int32_t layout = 0;
    void fields(auto &v) { v(layout); }
};

struct EvPushQuantity
{
    static constexpr MsgType Type{323};
    bool push = false;
    void fields(auto &v) { v(push); }
};

struct EvPushList
{
    static constexpr MsgType Type{324};
    bool push = false;
    void fields(auto &v) { v(push); }
};

struct EvLessonPaused
{
    static constexpr MsgType Type{325};
    // Says only whether the lesson is paused; EvLessonClock also gives the time.
    bool paused = false;
    void fields(auto &v) { v(paused); }
};

// The lesson timer as the service holds it: its time in milliseconds when sent, and whether it
// runs on. Sent to everybody as it starts, pauses or resumes, and to every joiner.
struct EvLessonClock
{
    // Number 362 breaks the run of 325 and 326 around it and is the highest in this header; the
    // next free event number is 363.
    static constexpr MsgType Type{362};
    // A receiver counts on from here while running is true: 60000 received running reads 65000
    // five seconds later, and stays 60000 when paused.
    int64_t lessonMs = 0;
    bool running = false;
    void fields(auto &v) { v(lessonMs, running); }
};

struct EvRollcallAdd
{
    static constexpr MsgType Type{326};
    void fields(auto &) {}
};

struct EvRecordRemind
{
    static constexpr MsgType Type{327};
    bool ok = false;
    bool show = false;
    uint32_t lastTime = 0;
    void fields(auto &v) { v(ok, show, lastTime); }
};

struct EvClassAlarm
{
    static constexpr MsgType Type{328};
    uint32_t time = 0;
    void fields(auto &v) { v(time); }
};

struct EvBroadcastCmd
{
    static constexpr MsgType Type{329};
    std::vector<std::pair<std::string, std::string>> command{};
    int64_t senderId = 0; // the service's id of the sending user
    void fields(auto &v) { v(command, senderId); }
};

struct EvLayoutSync
{
    static constexpr MsgType Type{330};
    LayoutInfo layout{};
    void fields(auto &v) { v(layout); }
};

struct EvPresenter
{
    static constexpr MsgType Type{331};
    // 0 stands for no presenter, as in SetPresenter.
    int64_t userId = 0;
    void fields(auto &v) { v(userId); }
};

struct EvNeedPresenter
{
    static constexpr MsgType Type{332};
    void fields(auto &) {}
};

struct EvEntranceBits
{
    static constexpr MsgType Type{333};
    uint32_t bits = 0;
    void fields(auto &v) { v(bits); }
};

struct EvNavigate
{
    static constexpr MsgType Type{334};
    std::string url{};
    void fields(auto &v) { v(url); }
};

struct EvChatEnable
{
    static constexpr MsgType Type{335};
    // Goes to the one user concerned, when its right is set or, if muted, when it enters; so no
    // user id is needed.
    bool enabled = false;
    void fields(auto &v) { v(enabled); }
};

// chatType: ChatType
struct EvChatMessage
{
    static constexpr MsgType Type{336};
    int64_t sender = 0;
    // Role and name are taken from the sender's record as the message goes out, so a receiver can
    // show the message without looking the sender up.
    uint32_t senderRole = 0;
    std::string senderName{};
    int32_t chatType = 0;
    std::string text{};
    std::string rich{};
    // Set even when the sender gave none, as ChatArea makes one; a recall refers to it.
    std::string id{};
    void fields(auto &v) { v(sender, senderRole, senderName, chatType, text, rich, id); }
};

struct EvChatCensorUser
{
    static constexpr MsgType Type{337};
    int64_t userId = 0;
    void fields(auto &v) { v(userId); }
};

struct EvChatCensorMsg
{
    static constexpr MsgType Type{338};
    // ChatArea sends this to everybody for a panelist message too, so a client may be told of an
    // id it never had.
    std::string id{};
    void fields(auto &v) { v(id); }
};

// To the sender of a chat message with an id: whether the class took it (ChatSendState::Sent or
// NotSent). Settles a message whose answer came too late for the call. The client queues
// ChatSendState::Sending itself for such a message.
struct EvChatSendState
{
    static constexpr MsgType Type{339};
    // The id as the request gave it. A message that came without one gets no such event.
    std::string id{};
    int32_t state = 0;
    void fields(auto &v) { v(id, state); }
};

// A vote paper as the teacher side or the students see it, and who acted.
template<uint16_t Number>
struct VotePaperEvent
{
    // Each Number makes a type of its own, so the aliases below are six distinct bodies with one
    // layout; a member added here changes all six.
    static constexpr MsgType Type{Number};
    CVoteGroup paper{};
    int64_t actor = 0;
    void fields(auto &v) { v(paper, actor); }
};
using EvVoteAdd = VotePaperEvent<340>;
using EvVoteDel = VotePaperEvent<341>;
using EvVotePublish = VotePaperEvent<342>;
using EvVoteResult = VotePaperEvent<343>;
using EvVoteSubmit = VotePaperEvent<344>;
using EvVoteDeadline = VotePaperEvent<345>;

struct EvVotePostUrl
{
    static constexpr MsgType Type{346};
    std::string url{};
    int64_t userId = 0;
    void fields(auto &v) { v(url, userId); }
};

struct EvVoteClose
{
    static constexpr MsgType Type{347};
    void fields(auto &) {}
};

// Goes to everybody but the publisher, and again to a student who enters while the card runs. The
// options' order matters, since EvCardResult follows it.
struct EvCardPublish
{
    static constexpr MsgType Type{348};
    int32_t cardType = 0;
    int32_t timeout = 0;
    std::vector<std::pair<int32_t, std::string>> options{};
    void fields(auto &v) { v(cardType, timeout, options); }
};

// per option: how many chose it, whether right
struct EvCardResult
{
    static constexpr MsgType Type{349};
    int32_t cardType = 0;
    // How many students answered, including those who chose nothing; the counts may add up to more
    // on a type 2 card.
    int32_t total = 0;
    // In the order of EvCardPublish's options and without their ids: for options 7 and 9, {2,
    // true} and {0, false} mean that two chose 7, which is right.
    std::vector<std::pair<int32_t, bool>> counts{};
    void fields(auto &v) { v(cardType, total, counts); }
};

// Goes to the teacher side. A student may change its answer, so a receiver replaces what it has
// for userId rather than adding to it.
struct EvCardSubmit
{
    static constexpr MsgType Type{350};
    int64_t userId = 0;
    std::vector<int32_t> ids{};
    void fields(auto &v) { v(userId, ids); }
};

struct EvCardEnd
{
    static constexpr MsgType Type{351};
    void fields(auto &) {}
};

// The answer to a praise request: a PraiseResult, the kind, and one user's figures.
template<uint16_t Number>
struct PraiseUserEvent
{
    // As with VotePaperEvent, the four aliases below share this layout and differ in Number.
    static constexpr MsgType Type{Number};
    int32_t result = 0;
    std::string kind{};
    CPraiseUserInfo info{};
    void fields(auto &v) { v(result, kind, info); }
};
using EvPraiseSet = PraiseUserEvent<352>;
using EvPraiseInfo = PraiseUserEvent<353>;
using EvPraiseSend = PraiseUserEvent<354>;
using EvPraiseBatch = PraiseUserEvent<355>;

struct EvPraiseTotal
{
    static constexpr MsgType Type{356};
    int32_t result = 0;
    std::string kind{};
    uint32_t total = 0;
    void fields(auto &v) { v(result, kind, total); }
};

struct EvPraiseList
{
    static constexpr MsgType Type{357};
    int32_t result = 0;
    std::string kind{};
    std::vector<CPraiseInfo> list{};
    void fields(auto &v) { v(result, kind, list); }
};

// action: 1 given, 2 taken back
struct EvPraiseNotify
{
    static constexpr MsgType Type{358};
    std::string kind{};
    int64_t from = 0;
    int64_t to = 0;
    uint32_t time = 0;
    int32_t action = 0;
    std::string comment{};
    // Both users' figures come along, so a client need not ask for them with PraiseInfo.
    CPraiseUserInfo giver{};
    CPraiseUserInfo receiver{};
    void fields(auto &v) { v(kind, from, to, time, action, comment, giver, receiver); }
};

struct EvTaskAnswer
{
    static constexpr MsgType Type{359};
    std::string key{};
    int32_t requestType = 0;
    int32_t code = 0;
    std::string json{};
    void fields(auto &v) { v(key, requestType, code, json); }
};

// Made by the client's line: the connection to the service is gone.
struct EvLineLost
{
    static constexpr MsgType Type{360};
    void fields(auto &) {}
};

// Made by the client's line: connected again.
struct EvLineBack
{
    // Has no members, like EvLineLost: the client's line makes both itself, and the type number
    // already says what happened.
    static constexpr MsgType Type{361};
    void fields(auto &) {}
};

using ClassBodies = BodyList<Reply,
                             Unanswered,
                             NotSent,
                             Join,
                             Leave,
                             SetPresenter,
                             Eject,
                             AnnotationRight,
                             Topmost,
                             UpgradeClient,
                             Rename,
                             GrantHost,
                             UserAudio,
                             UserVideo,
                             Invite,
                             SetData,
                             SetDataKey,
                             Lock,
                             Record,
                             Publish,
                             RecordRemind,
                             EntranceBitSet,
                             EntranceBitGet,
                             ServerTime,
                             ClassAlarm,
                             LessonTimer,
                             LessonTime,
                             PushUserList,
                             SetFakeQuantity,
                             GetFakeQuantity,
                             SetWebLayout,
                             Handup,
                             Handdown,
                             Rollcall,
                             RollcallAck,
                             IsRollCalling,
                             SaveRollcall,
                             PushNotSign,
                             BroadcastMsg,
                             BroadcastCmd,
                             Navigate,
                             IdcList,
                             IdcGet,
                             IdcSet,
                             LayoutSync,
                             LayoutGetAll,
                             TokenDetect,
                             TokenGet,
                             TokenRelease,
                             TaskUpload,
                             TaskRequest,
                             ChatPublic,
                             ChatPrivate,
                             ChatPanelist,
                             ChatCensorMsg,
                             ChatCensorUser,
                             ChatEnable,
                             VoteAdd,
                             VoteDel,
                             VotePublish,
                             VotePublishResult,
                             VoteSubmit,
                             VoteDeadline,
                             VoteThirdUrl,
                             VoteImport,
                             VoteExport,
                             VoteClose,
                             CardPublish,
                             CardResult,
                             CardSubmit,
                             CardEnd,
                             CardId,
                             DrawBegin,
                             DrawEnd,
                             DrawCancel,
                             PraiseInfo,
                             PraiseSetTotal,
                             PraiseSend,
                             PraiseRecvList,
                             PraiseTotal,
                             IdcLines,
                             Layouts,
                             EvInit,
                             EvJoin,
                             EvLeave,
                             EvLock,
                             EvPublish,
                             EvRecord,
                             EvData,
                             EvDataKey,
                             EvUserJoin,
                             EvUserUpdate,
                             EvUserLeave,
                             EvBroadcastMsg,
                             EvRollcall,
                             EvRollcallAck,
                             EvHandup,
                             EvHanddown,
                             EvSendLog,
                             EvSettingInt,
                             EvSettingText,
                             EvUpgrade,
                             EvLottery,
                             EvRandomSelect,
                             EvWebLayout,
                             EvPushQuantity,
                             EvPushList,
                             EvLessonPaused,
                             EvLessonClock,
                             EvRollcallAdd,
                             EvRecordRemind,
                             EvClassAlarm,
                             EvBroadcastCmd,
                             EvLayoutSync,
                             EvPresenter,
                             EvNeedPresenter,
                             EvEntranceBits,
                             EvNavigate,
                             EvChatEnable,
                             EvChatMessage,
                             EvChatCensorUser,
                             EvChatCensorMsg,
                             EvChatSendState,
                             EvVoteAdd,
                             EvVoteDel,
                             EvVotePublish,
                             EvVoteResult,
                             EvVoteSubmit,
                             EvVoteDeadline,
                             EvVotePostUrl,
                             EvVoteClose,
                             EvCardPublish,
                             EvCardResult,
                             EvCardSubmit,
                             EvCardEnd,
                             EvPraiseSet,
                             EvPraiseInfo,
                             EvPraiseSend,
                             EvPraiseBatch,
                             EvPraiseTotal,
                             EvPraiseList,
                             EvPraiseNotify,
                             EvTaskAnswer,
                             EvLineLost,
                             EvLineBack>;

} // namespace msg

} // namespace pramox
