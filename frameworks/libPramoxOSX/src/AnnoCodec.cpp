/*
 * Turns annotation records into byte strings and back. Writer and Reader offer the same call for
 * each field type, so fields() names a kind's members once and the visitor passed in decides the
 * direction. encodeAnno() writes the type code, then baseFields(), then fields(); decodeAnno()
 * reads the code, has makeRecord() build an empty record of that kind and fills it in the same
 * order. The order of the calls is therefore the wire format: moving one changes both directions
 * at once, and bytes encoded before the change no longer decode correctly.
 */
#include "frameworks/libPramoxOSX/src/AnnoCodec.h"

#include "frameworks/libPramoxOSX/src/ByteCodec.h"
#include "frameworks/libPramoxOSX/src/Limits.h"

namespace pramox {

namespace {

// One function per field type, overloaded for writing and reading, so that each kind lists its
// fields once (fields() below) for both directions.
struct Writer
{
    ByteWriter w;
    bool operator()(const int64_t &v) { return w.i64(v), true; }
    bool operator()(const int32_t &v) { return w.i32(v), true; }
    bool operator()(const uint32_t &v) { return w.u32(v), true; }
    bool operator()(const uint8_t &v) { return w.u8(v), true; }
    // Signed bytes travel as their unsigned bit pattern: -1 is written as 255, and the cast in
    // Reader turns it back into -1.
    bool operator()(const int8_t &v) { return w.u8(static_cast<uint8_t>(v)), true; }
    bool operator()(const float &v) { return w.f32(v), true; }
    bool operator()(const std::string &v) { return w.str(v), true; }
    bool operator()(const tagPOINT &p) { return (*this)(p.x) && (*this)(p.y); }
    bool operator()(const POINT_F &p) { return (*this)(p.x) && (*this)(p.y); }
    bool operator()(const tagRECT &r)
    {
        return (*this)(r.left) && (*this)(r.top) && (*this)(r.right) && (*this)(r.bottom);
    }
    bool operator()(const RtRectF &r)
    {
        return (*this)(r.left) && (*this)(r.top) && (*this)(r.right) && (*this)(r.bottom);
    }
    // A list is its point count followed by the points, so an empty one is just the count 0. Like
    // every call here it returns true, which keeps the && chains in fields() running to their end.
    template<typename Point>
    bool operator()(const std::vector<Point> &points)
    {
        w.u32(static_cast<uint32_t>(points.size()));
        for (const Point &p : points)
            (*this)(p);
        return true;
    }
};

// Mirrors Writer with non-const references. The first call that returns false ends the && chain it
// stands in, so the fields after it keep their default values and the failure reaches
// decodeAnno().
struct Reader
{
    ByteReader r;
    bool operator()(int64_t &v) { return r.i64(v); }
    bool operator()(int32_t &v) { return r.i32(v); }
    bool operator()(uint32_t &v) { return r.u32(v); }
    bool operator()(uint8_t &v) { return r.u8(v); }
    bool operator()(int8_t &v)
    {
        uint8_t raw = 0;
        if (!r.u8(raw))
            return false;
        v = static_cast<int8_t>(raw);
        return true;
    }
    bool operator()(float &v) { return r.f32(v); }
    // The length is tested after the read: a string of exactly TextBytes passes, one byte more
    // fails the whole record. The limit covers m_url as well as m_text.
    bool operator()(std::string &v) { return r.str(v) && v.size() <= limits::TextBytes; }
    bool operator()(tagPOINT &p) { return (*this)(p.x) && (*this)(p.y); }
    bool operator()(POINT_F &p) { return (*this)(p.x) && (*this)(p.y); }
    bool operator()(tagRECT &rect)
    {
        return (*this)(rect.left) && (*this)(rect.top) && (*this)(rect.right)
               && (*this)(rect.bottom);
    }
    bool operator()(RtRectF &rect)
    {
        return (*this)(rect.left) && (*this)(rect.top) && (*this)(rect.right)
               && (*this)(rect.bottom);
    }
    template<typename Point>
    bool operator()(std::vector<Point> &points)
    {
        uint32_t n = 0;
        // Both point kinds are two 32-bit coordinates, hence 8 bytes a point. The check comes
        // before the resize so that a count over AnnoPoints fails without a list being allocated
        // for it.
        if (!r.count(n, 8) || n > limits::AnnoPoints)
            return false;
        points.resize(n);
        for (Point &p : points) {
            if (!(*this)(p))
                return false;
        }
        return true;
    }
};

// The type code is not among these fields, because decodeAnno() needs it before there is a record
// to fill. The selection mark does travel, so a decoded record can be selected, unlike one made by
// Clone().
template<typename Base, typename Visit>
bool baseFields(Base &a, Visit &v)
{
    return v(a.m_annoId) && v(a.m_docId) && v(a.m_pageId) && v(a.m_ownerId) && v(a.m_selected);
}

// The kind's own fields, after the base ones.
template<typename Visit>
bool fields(RtAnnoBase &a, Visit &v)
{
    // The static casts below rely on GetType() naming the object's real class or one derived from
    // it. A new kind needs a case both here and in makeRecord(); with either one missing,
    // decodeAnno() returns null for its code.
    switch (a.GetType()) {
    case AnnoType::Pointer:
    case AnnoType::PointerEx: {
        // PointerEx derives from the pointer record and adds no fields, so one cast serves both
        // codes.
        auto &k = static_cast<RtAnnoPointer &>(a);
        return v(k.m_point) && v(k.m_reserved);
    }
    case AnnoType::PointerF: {
        auto &k = static_cast<RtAnnoPointerF &>(a);
        return v(k.m_point) && v(k.m_reserved) && v(k.m_reserved2);
    }
    case AnnoType::Freepen: {
        auto &k = static_cast<RtAnnoFreepen &>(a);
        return v(k.m_points) && v(k.m_color) && v(k.m_width) && v(k.m_highlight);
    }
    case AnnoType::FreepenEx: {
        // The step comes after the fields shared with Freepen, so both forms agree up to
        // m_highlight.
        auto &k = static_cast<RtAnnoFreepenEx &>(a);
        return v(k.m_points) && v(k.m_color) && v(k.m_width) && v(k.m_highlight) && v(k.m_step);
    }
    case AnnoType::FreepenF: {
        auto &k = static_cast<RtAnnoFreepenF &>(a);
        return v(k.m_points) && v(k.m_color) && v(k.m_width) && v(k.m_highlight) && v(k.m_step)
               && v(k.m_delay) && v(k.m_reserved);
    }
    case AnnoType::Cleaner:
        return v(static_cast<RtAnnoCleaner &>(a).m_eraseId);
    case AnnoType::Text: {
        auto &k = static_cast<RtAnnoText &>(a);
        return v(k.m_color) && v(k.m_fontSize) && v(k.m_rect) && v(k.m_text);
    }
    case AnnoType::TextF: {
        auto &k = static_cast<RtAnnoTextF &>(a);
        return v(k.m_color) && v(k.m_fontSize) && v(k.m_rect) && v(k.m_text) && v(k.m_reserved);
    }
    case AnnoType::Line:
    case AnnoType::LineEx: {
        auto &k = static_cast<RtAnnoLineEx &>(a);
        return v(k.m_rect) && v(k.m_color) && v(k.m_width) && v(k.m_lineType);
    }
    case AnnoType::LineF: {
        auto &k = static_cast<RtAnnoLineF &>(a);
        return v(k.m_rect) && v(k.m_color) && v(k.m_width) && v(k.m_lineType) && v(k.m_reserved);
    }
    case AnnoType::Rect: {
        auto &k = static_cast<RtAnnoRect &>(a);
        return v(k.m_rect) && v(k.m_color) && v(k.m_width);
    }
    case AnnoType::RectF: {
        auto &k = static_cast<RtAnnoRectF &>(a);
        return v(k.m_rect) && v(k.m_color) && v(k.m_width) && v(k.m_reserved);
    }
    case AnnoType::Circle: {
        auto &k = static_cast<RtAnnoCircle &>(a);
        return v(k.m_rect) && v(k.m_color) && v(k.m_width);
    }
    case AnnoType::CircleF: {
        auto &k = static_cast<RtAnnoCircleF &>(a);
        return v(k.m_rect) && v(k.m_color) && v(k.m_width) && v(k.m_reserved);
    }
    case AnnoType::PicF: {
        auto &k = static_cast<RtAnnoPicF &>(a);
        return v(k.m_rect) && v(k.m_url);
    }
    default:
        return false;
    }
}

// An empty record of a code; null for a code that names no kind. Code 8 is read with the
// layout of code 7 and keeps its own code through the line record below.
class RtAnnoLineCode8
    : public RtAnnoKind<RtAnnoLineCode8, RtAnnoLineEx, AnnoType::LineEx, AnnoType::Line>
{};

std::unique_ptr<RtAnnoBase> makeRecord(int32_t code)
{
    switch (code) {
    case AnnoType::Pointer:
        return std::make_unique<RtAnnoPointer>();
    case AnnoType::PointerEx:
        return std::make_unique<RtAnnoPointerEx>();
    case AnnoType::PointerF:
        return std::make_unique<RtAnnoPointerF>();
    case AnnoType::Freepen:
        return std::make_unique<RtAnnoFreepen>();
    case AnnoType::FreepenEx:
        return std::make_unique<RtAnnoFreepenEx>();
    case AnnoType::FreepenF:
        return std::make_unique<RtAnnoFreepenF>();
    case AnnoType::Cleaner:
        return std::make_unique<RtAnnoCleaner>();
    case AnnoType::Text:
        return std::make_unique<RtAnnoText>();
    case AnnoType::TextF:
        return std::make_unique<RtAnnoTextF>();
    case AnnoType::Line:
        return std::make_unique<RtAnnoLineEx>();
    // RtAnnoLineEx itself reports code 7, so a code 8 record built from it would be encoded again
    // as 7.
    case AnnoType::LineEx:
        return std::make_unique<RtAnnoLineCode8>();
    case AnnoType::LineF:
        return std::make_unique<RtAnnoLineF>();
    case AnnoType::Rect:
        return std::make_unique<RtAnnoRect>();
    case AnnoType::RectF:
        return std::make_unique<RtAnnoRectF>();
    case AnnoType::Circle:
        return std::make_unique<RtAnnoCircle>();
    case AnnoType::CircleF:
        return std::make_unique<RtAnnoCircleF>();
    case AnnoType::PicF:
        return std::make_unique<RtAnnoPicF>();
    default:
        return nullptr;
    }
}

} // namespace

std::string encodeAnno(const RtAnnoBase &anno)
{
    std::string out;
    Writer v{ByteWriter(out)};
    const int32_t code = anno.GetType();
    v(code);
    // The visitors only read through a writer; one field list serves both directions.
    auto &record = const_cast<RtAnnoBase &>(anno);
    baseFields(record, v);
    fields(record, v);
    return out;
}

std::unique_ptr<RtAnnoBase> decodeAnno(std::string_view bytes)
{
    Reader v{ByteReader(bytes)};
    int32_t code = 0;
    if (!v(code))
        return nullptr;
    std::unique_ptr<RtAnnoBase> record = makeRecord(code);
    // The order matters: the null test guards the two dereferences, and atEnd() can only be asked
    // once all fields are read. For code 3 those are the five base fields and m_eraseId; a single
    // byte left over gives null.
    if (!record || !baseFields(*record, v) || !fields(*record, v) || !v.r.atEnd())
        return nullptr;
    return record;
}

} // namespace pramox
