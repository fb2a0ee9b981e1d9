#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Annotation records: what travels through the class for every stroke, shape, text, picture and
// pointer on a document page. Each kind has a type code; the virtual operations are defined here,
// in the header, so every client builds the same records. Layout is the Itanium object layout of
// the host: the operations table at 0, the base fields up to 33, a derived kind's first field in
// the base's tail padding (36, or 40 for an 8-byte field). Colours are 0x00BBGGRR.

struct tagPOINT
{
    int32_t x = 0;
    int32_t y = 0;
};

struct POINT_F
{
    float x = 0;
    float y = 0;
};

struct tagRECT
{
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

// Float rectangle: two opposite corners as the author placed them.
struct RtRectF
{
    float left = 0;
    float top = 0;
    float right = 0;
    float bottom = 0;
};

namespace AnnoType {
constexpr int32_t Base = 0;
constexpr int32_t Pointer = 1;
constexpr int32_t Freepen = 2;
constexpr int32_t Cleaner = 3;
constexpr int32_t Text = 4;
constexpr int32_t Circle = 5;
constexpr int32_t Rect = 6;
constexpr int32_t Line = 7;
constexpr int32_t LineEx = 8;
constexpr int32_t PointerEx = 9;
constexpr int32_t FreepenEx = 16;
constexpr int32_t PointerF = 17;
constexpr int32_t FreepenF = 18;
constexpr int32_t TextF = 19;
constexpr int32_t RectF = 20;
constexpr int32_t LineF = 21;
constexpr int32_t CircleF = 22;
constexpr int32_t PicF = 24;
} // namespace AnnoType

class RtAnnoBase
{
public:
    virtual ~RtAnnoBase() = default;
    virtual int32_t GetType() const { return AnnoType::Base; }
    // A new heap copy of the same kind; the copy is never selected.
    virtual RtAnnoBase *Clone() const
    {
        auto *copy = new RtAnnoBase(*this);
        copy->m_selected = 0;
        return copy;
    }
    // The record itself when code is 0, its own code or a base kind's code; null otherwise.
    virtual RtAnnoBase *Cast(int32_t code) { return code == AnnoType::Base ? this : nullptr; }

    int64_t m_annoId = 0;
    uint32_t m_docId = 0;
    uint32_t m_pageId = 0;
    int64_t m_ownerId = 0;
    int8_t m_selected = 0;
};

// Kind helper: GetType, Clone and Cast for a kind whose bases' codes are listed.
template<typename Kind, typename Base, int32_t Code, int32_t... BaseCodes>
class RtAnnoKind : public Base
{
public:
    int32_t GetType() const override { return Code; }
    RtAnnoBase *Clone() const override
    {
        auto *copy = new Kind(static_cast<const Kind &>(*this));
        copy->m_selected = 0;
        return copy;
    }
    RtAnnoBase *Cast(int32_t code) override
    {
        if (code == AnnoType::Base || code == Code || ((code == BaseCodes) || ...))
            return this;
        return nullptr;
    }
};

class RtAnnoPointer : public RtAnnoKind<RtAnnoPointer, RtAnnoBase, AnnoType::Pointer>
{
public:
    tagPOINT m_point;
    uint8_t m_reserved = 0;
};

class RtAnnoPointerEx
    : public RtAnnoKind<RtAnnoPointerEx, RtAnnoPointer, AnnoType::PointerEx, AnnoType::Pointer>
{};

class RtAnnoPointerF : public RtAnnoKind<RtAnnoPointerF, RtAnnoBase, AnnoType::PointerF>
{
public:
    POINT_F m_point;
    uint8_t m_reserved = 0;
    uint32_t m_reserved2 = 0;
};

class RtAnnoFreepen : public RtAnnoKind<RtAnnoFreepen, RtAnnoBase, AnnoType::Freepen>
{
public:
    std::vector<tagPOINT> m_points;
    uint32_t m_color = 0;
    uint8_t m_width = 0;
    int8_t m_highlight = 0;
};

class RtAnnoFreepenEx
    : public RtAnnoKind<RtAnnoFreepenEx, RtAnnoFreepen, AnnoType::FreepenEx, AnnoType::Freepen>
{
public:
    int32_t m_step = 0; // 1 begin, 2 add, 3 end
};

class RtAnnoFreepenF : public RtAnnoKind<RtAnnoFreepenF, RtAnnoBase, AnnoType::FreepenF>
{
public:
    std::vector<POINT_F> m_points;
    uint32_t m_color = 0;
    uint8_t m_width = 0;
    int8_t m_highlight = 0;
    int32_t m_step = 0; // 1 begin, 2 add, 3 end
    uint32_t m_delay = 0;
    uint32_t m_reserved = 0;
};

class RtAnnoCleaner : public RtAnnoKind<RtAnnoCleaner, RtAnnoBase, AnnoType::Cleaner>
{
public:
    int64_t m_eraseId = 0;
};

class RtAnnoText : public RtAnnoKind<RtAnnoText, RtAnnoBase, AnnoType::Text>
{
public:
    uint32_t m_color = 0;
    uint8_t m_fontSize = 0; // pixels
    tagRECT m_rect;
    std::string m_text;
};

class RtAnnoTextF : public RtAnnoKind<RtAnnoTextF, RtAnnoBase, AnnoType::TextF>
{
public:
    uint32_t m_color = 0;
    uint8_t m_fontSize = 0; // pixels
    RtRectF m_rect;
    std::string m_text; // UTF-8
    uint32_t m_reserved = 0;
};

class RtAnnoLineEx : public RtAnnoKind<RtAnnoLineEx, RtAnnoBase, AnnoType::Line>
{
public:
    tagRECT m_rect; // start in left/top, end in right/bottom
    uint32_t m_color = 0;
    uint8_t m_width = 0;
    uint8_t m_lineType = 0;
};

class RtAnnoLineF : public RtAnnoKind<RtAnnoLineF, RtAnnoBase, AnnoType::LineF>
{
public:
    RtRectF m_rect; // start in left/top, end in right/bottom
    uint32_t m_color = 0;
    uint8_t m_width = 0;
    uint8_t m_lineType = 0; // 0 solid, 1 dashed, 2 arrow
    uint32_t m_reserved = 0;
};

class RtAnnoRect : public RtAnnoKind<RtAnnoRect, RtAnnoBase, AnnoType::Rect>
{
public:
    tagRECT m_rect;
    uint32_t m_color = 0;
    uint8_t m_width = 0;
};

class RtAnnoRectF : public RtAnnoKind<RtAnnoRectF, RtAnnoBase, AnnoType::RectF>
{
public:
    RtRectF m_rect;
    uint32_t m_color = 0;
    uint8_t m_width = 0;
    uint32_t m_reserved = 0;
};

class RtAnnoCircle : public RtAnnoKind<RtAnnoCircle, RtAnnoBase, AnnoType::Circle>
{
public:
    tagRECT m_rect; // two opposite corners of the bounding box
    uint32_t m_color = 0;
    uint8_t m_width = 0;
};

class RtAnnoCircleF : public RtAnnoKind<RtAnnoCircleF, RtAnnoBase, AnnoType::CircleF>
{
public:
    RtRectF m_rect;
    uint32_t m_color = 0;
    uint8_t m_width = 0;
    uint32_t m_reserved = 0;
};

class RtAnnoPicF : public RtAnnoKind<RtAnnoPicF, RtAnnoBase, AnnoType::PicF>
{
public:
    RtRectF m_rect;
    std::string m_url; // UTF-8 address of the picture
};
