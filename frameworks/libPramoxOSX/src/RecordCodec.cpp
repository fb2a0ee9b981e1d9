/*
 * Turns user, vote, layout and praise records into byte strings and back. Fields are written in a
 * fixed order without tags or a version, so each decoder must read the same fields in the same
 * order and widths as its encoder. Lists are a count followed by the items. A decoder returns
 * false when a read fails or bytes are left over, and it fills the caller's object as it goes, so
 * after false that object may be partly overwritten and should not be used.
 */
#include "frameworks/libPramoxOSX/src/RecordCodec.h"

#include "frameworks/libPramoxOSX/src/ByteCodec.h"

namespace pramox {

// A new field has to go in at the same place here and in decodeUser, and bytes encoded before such
// a change no longer decode.
std::string encodeUser(const UserInfo &user)
{
    std::string out;
    ByteWriter w(out);
    w.i64(user.m_userId);
    w.str(user.m_name);
    w.i32(user.m_role);
    w.i64(user.m_groupId);
    w.u32(user.m_status);
    w.i32(user.m_clientType);
    w.str(user.m_appVersion);
    w.i64(user.m_joinTime);
    w.str(user.m_avatarUrl);
    w.str(user.m_extData);
    return out;
}

bool decodeUser(std::string_view bytes, UserInfo &user)
{
    ByteReader r(bytes);
    // The chain stops at the first read that fails; atEnd comes last so that a longer record is
    // refused too.
    return r.i64(user.m_userId) && r.str(user.m_name) && r.i32(user.m_role) && r.i64(user.m_groupId)
           && r.u32(user.m_status) && r.i32(user.m_clientType) && r.str(user.m_appVersion)
           && r.i64(user.m_joinTime) && r.str(user.m_avatarUrl) && r.str(user.m_extData)
           && r.atEnd();
}

namespace {

// Three ids take 28 bytes: the 4-byte count and 3 times 8.
void writeIds(ByteWriter &w, const std::vector<int64_t> &ids)
{
    w.u32(static_cast<uint32_t>(ids.size()));
    for (const int64_t id : ids)
        w.i64(id);
}

bool readIds(ByteReader &r, std::vector<int64_t> &ids)
{
    uint32_t n = 0;
    // 8 is the size of one id. The count is read through this check before the vector is resized
    // to it.
    if (!r.count(n, 8))
        return false;
    ids.resize(n);
    for (int64_t &id : ids) {
        if (!r.i64(id))
            return false;
    }
    return true;
}

void writeAnswer(ByteWriter &w, const CVoteAnswer &a)
{
    // The cast keeps the bit pattern, so where char is signed, -1 travels as 255 and comes back as
    // -1.
    w.u8(static_cast<uint8_t>(a.m_correct));
    w.u8(static_cast<uint8_t>(a.m_reserved1));
    w.i32(a.m_reserved2);
    w.str(a.m_id);
    w.str(a.m_text);
    writeIds(w, a.m_userIds);
    w.str(a.m_reserved3);
    w.str(a.m_picUrl1);
    w.str(a.m_picUrl2);
}

bool readAnswer(ByteReader &r, CVoteAnswer &a)
{
    // The reader fills uint8_t while the fields are char, so these two go through locals and are
    // stored only once the whole answer has been read.
    uint8_t correct = 0;
    uint8_t reserved = 0;
    if (!r.u8(correct) || !r.u8(reserved) || !r.i32(a.m_reserved2) || !r.str(a.m_id)
        || !r.str(a.m_text) || !readIds(r, a.m_userIds) || !r.str(a.m_reserved3)
        || !r.str(a.m_picUrl1) || !r.str(a.m_picUrl2))
        return false;
    a.m_correct = static_cast<char>(correct);
    a.m_reserved1 = static_cast<char>(reserved);
    return true;
}

void writeQuestion(ByteWriter &w, const CVoteQuestion &q)
{
    w.i32(q.m_score);
    w.i32(q.m_reserved1);
    w.str(q.m_id);
    w.str(q.m_text);
    w.str(q.m_reserved2);
    w.str(q.m_type);
    w.u32(static_cast<uint32_t>(q.m_answers.size()));
    for (const auto &a : q.m_answers)
        writeAnswer(w, a);
    writeIds(w, q.m_reserved3);
    w.str(q.m_picUrl1);
    w.str(q.m_picUrl2);
}

// The answers lie in the middle of a question, so the last ids and picture addresses can be read
// only after every answer has been.
bool readQuestion(ByteReader &r, CVoteQuestion &q)
{
    uint32_t n = 0;
    // 30 is the size of an answer with empty strings and no ids, if a string's length takes 4
    // bytes as a count does: 2 single bytes, an i32 and six lengths or counts, 2 + 4 + 24. It has
    // to follow changes to writeAnswer.
    if (!r.i32(q.m_score) || !r.i32(q.m_reserved1) || !r.str(q.m_id) || !r.str(q.m_text)
        || !r.str(q.m_reserved2) || !r.str(q.m_type) || !r.count(n, 30))
        return false;
    q.m_answers.resize(n);
    for (auto &a : q.m_answers) {
        if (!readAnswer(r, a))
            return false;
    }
    return readIds(r, q.m_reserved3) && r.str(q.m_picUrl1) && r.str(q.m_picUrl2);
}

} // namespace

std::string encodeVoteGroup(const CVoteGroup &g)
{
    std::string out;
    ByteWriter w(out);
    // These four flags come before the owner's id and m_reserved1 after it; the decoder depends on
    // that split.
    w.u8(static_cast<uint8_t>(g.m_force));
    w.u8(static_cast<uint8_t>(g.m_published));
    w.u8(static_cast<uint8_t>(g.m_resultPublished));
    w.u8(static_cast<uint8_t>(g.m_deadline));
    w.i64(g.m_ownerId);
    w.u8(static_cast<uint8_t>(g.m_reserved1));
    w.str(g.m_id);
    w.str(g.m_title);
    w.u32(static_cast<uint32_t>(g.m_questions.size()));
    for (const auto &q : g.m_questions)
        writeQuestion(w, q);
    writeIds(w, g.m_reserved2);
    w.str(g.m_reserved3);
    w.i32(g.m_reserved4);
    w.u32(static_cast<uint32_t>(g.m_comments.size()));
    for (const auto &c : g.m_comments) {
        w.i64(c.m_userId);
        w.str(c.m_text);
        w.u32(c.m_time);
    }
    w.str(g.m_reserved5);
    w.str(g.m_reserved6);
    w.i32(g.m_answerTime);
    return out;
}

bool decodeVoteGroup(std::string_view bytes, CVoteGroup &g)
{
    ByteReader r(bytes);
    // Five places but four reads in the loop: the fifth flag follows the owner's id and is read
    // below.
    uint8_t flags[5] = {};
    for (int i = 0; i < 4; ++i) {
        if (!r.u8(flags[i]))
            return false;
    }
    uint32_t n = 0;
    // 40 is counted the same way for an empty question: two i32 and eight lengths or counts, 8 +
    // 32.
    if (!r.i64(g.m_ownerId) || !r.u8(flags[4]) || !r.str(g.m_id) || !r.str(g.m_title)
        || !r.count(n, 40))
        return false;
    g.m_force = static_cast<char>(flags[0]);
    g.m_published = static_cast<char>(flags[1]);
    g.m_resultPublished = static_cast<char>(flags[2]);
    g.m_deadline = static_cast<char>(flags[3]);
    g.m_reserved1 = static_cast<char>(flags[4]);
    g.m_questions.resize(n);
    for (auto &q : g.m_questions) {
        if (!readQuestion(r, q))
            return false;
    }
    // n is used again, now for the comments. The 16 is an i64, an empty string and a u32: 8 + 4 +
    // 4.
    if (!readIds(r, g.m_reserved2) || !r.str(g.m_reserved3) || !r.i32(g.m_reserved4)
        || !r.count(n, 16))
        return false;
    g.m_comments.resize(n);
    for (auto &c : g.m_comments) {
        if (!r.i64(c.m_userId) || !r.str(c.m_text) || !r.u32(c.m_time))
            return false;
    }
    return r.str(g.m_reserved5) && r.str(g.m_reserved6) && r.i32(g.m_answerTime) && r.atEnd();
}

std::string encodeLayout(const LayoutInfo &l)
{
    std::string out;
    ByteWriter w(out);
    w.i32(l.m_module);
    w.i32(l.m_index);
    w.f32(l.m_fl);
    w.f32(l.m_ft);
    w.f32(l.m_fw);
    w.f32(l.m_fh);
    w.i32(l.m_zorder);
    w.u8(l.m_changed ? 1 : 0);
    w.u8(l.m_visible ? 1 : 0);
    // The owner is unsigned but travels as i64; the cast back in decodeLayout restores it, so the
    // highest uint64_t value goes out as -1 and returns unchanged.
    w.i64(static_cast<int64_t>(l.m_owner));
    w.i32(l.m_state);
    return out;
}

// The two flags and the owner are stored only after the whole record has been read to its end; the
// other fields are written directly.
bool decodeLayout(std::string_view bytes, LayoutInfo &l)
{
    ByteReader r(bytes);
    uint8_t changed = 0;
    uint8_t visible = 0;
    int64_t owner = 0;
    if (!r.i32(l.m_module) || !r.i32(l.m_index) || !r.f32(l.m_fl) || !r.f32(l.m_ft)
        || !r.f32(l.m_fw) || !r.f32(l.m_fh) || !r.i32(l.m_zorder) || !r.u8(changed)
        || !r.u8(visible) || !r.i64(owner) || !r.i32(l.m_state) || !r.atEnd())
        return false;
    // A byte other than 0 counts as true, so a 2 is accepted and would be encoded again as 1.
    l.m_changed = changed != 0;
    l.m_visible = visible != 0;
    l.m_owner = static_cast<uint64_t>(owner);
    return true;
}

std::string encodePraiseUser(const CPraiseUserInfo &info)
{
    std::string out;
    ByteWriter w(out);
    w.i64(info.m_userId);
    w.str(info.m_name);
    w.u32(info.m_remaining);
    w.u32(info.m_given);
    w.u32(info.m_received);
    return out;
}

// The bytes do not say which kind of record they hold, so the caller has to pick the matching
// decoder.
bool decodePraiseUser(std::string_view bytes, CPraiseUserInfo &info)
{
    ByteReader r(bytes);
    return r.i64(info.m_userId) && r.str(info.m_name) && r.u32(info.m_remaining)
           && r.u32(info.m_given) && r.u32(info.m_received) && r.atEnd();
}

std::string encodePraise(const CPraiseInfo &info)
{
    std::string out;
    ByteWriter w(out);
    w.i64(info.m_userId);
    w.str(info.m_name);
    w.u32(info.m_count);
    return out;
}

// Bytes from encodePraiseUser begin with the same id, name and one number, but their two further
// numbers leave 8 bytes over, so atEnd refuses them here.
bool decodePraise(std::string_view bytes, CPraiseInfo &info)
{
    ByteReader r(bytes);
    return r.i64(info.m_userId) && r.str(info.m_name) && r.u32(info.m_count) && r.atEnd();
}

} // namespace pramox
