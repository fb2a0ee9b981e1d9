/*
 * Picks the wire form of a field from its type at compile time. A body passes its fields to a
 * visitor, whose one() goes down through sequences, pairs and nested structs until it reaches
 * numbers, texts or records. The writer, the reader, the size counter and leastWireBytes must
 * treat a type alike, so a new kind of field needs a branch in each of them. The reader also keeps
 * a failure flag, to be checked before the fields are used.
 */
#pragma once

#include "frameworks/libPramoxOSX/src/ByteCodec.h"
#include "frameworks/libPramoxOSX/src/RecordCodec.h"
#include "frameworks/libPramoxOSX/src/Text.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

// The three visitors a message body's fields() is called with: one writes the fields' bytes, one
// reads them back, one adds up their rough size. A body lists each field once, in one order, for
// all three. Text fields (Text.h) travel as strings do.

namespace pramox {

// The int takes the place of a visitor. With a void return type the body of a templated fields()
// is not instantiated for this test, so it only asks whether such a member can be called.
template<class T>
concept HasFields = requires(T &t, int &v)
{
    t.fields(v);
};

template<class T>
concept WireRecord = requires(const T &t, T &out, std::string_view bytes)
{
    {
        encodeRecord(t)
        } -> std::convertible_to<std::string>;
    {
        decodeRecord(bytes, out)
        } -> std::convertible_to<bool>;
};

// bool is arithmetic as well, but is left out because its byte is checked when read.
template<class T>
concept WireNumber = (std::is_arithmetic_v<T> || std::is_enum_v<T>) &&!std::is_same_v<T, bool>;

template<class T>
struct IsSequence : std::false_type
{};
template<class T>
struct IsSequence<std::vector<T>> : std::true_type
{};
template<class T>
struct IsSequence<std::list<T>> : std::true_type
{};

template<class T>
struct IsPair : std::false_type
{};
template<class A, class B>
struct IsPair<std::pair<A, B>> : std::true_type
{};

// The fewest bytes one item of a type takes on the wire: a count is refused when the bytes
// left could not hold that many items.
template<class T>
constexpr std::size_t leastWireBytes()
{
    // These must be lower bounds, or valid input would be refused. A pair of int64_t and
    // std::string needs at least 8 + 4 = 12 bytes, so 10 of them cannot fit in 100 bytes. The 4 is
    // the length or count in front. A struct with its own fields() counts as 1, which holds while
    // it writes at least one byte.
    if constexpr (std::is_same_v<T, bool>)
        return 1;
    else if constexpr (WireNumber<T>)
        return sizeof(T);
    else if constexpr (IsPair<T>::value)
        return leastWireBytes<typename T::first_type>() + leastWireBytes<typename T::second_type>();
    else if constexpr (std::is_same_v<
                           T,
                           std::string> || std::is_same_v<T, Text> || IsSequence<T>::value
                       || WireRecord<T>)
        return 4;
    else
        return 1;
}

class FieldWriter
{
public:
    explicit FieldWriter(ByteWriter &out)
        : m_out(out)
    {}

    // The comma fold runs from left to right, so the bytes follow the order in fields();
    // reordering that list changes the wire form.
    template<class... T>
    void operator()(const T &...fields)
    {
        (one(fields), ...);
    }

private:
    template<class T>
    void one(const T &field)
    {
        if constexpr (std::is_same_v<T, bool>) {
            m_out.u8(field ? 1 : 0);
        } else if constexpr (WireNumber<T>) {
            m_out.value(field);
        } else if constexpr (std::is_same_v<T, std::string>) {
            m_out.str(field);
        } else if constexpr (std::is_same_v<T, Text>) {
            m_out.str(field.str());
        } else if constexpr (IsSequence<T>::value) {
            m_out.u32(static_cast<uint32_t>(field.size()));
            for (const auto &item : field)
                one(item);
        } else if constexpr (IsPair<T>::value) {
            one(field.first);
            one(field.second);
        } else if constexpr (WireRecord<T>) {
            // The record goes out as a string, so its own codec gets exactly its bytes when it is
            // read back.
            m_out.str(encodeRecord(field));
        } else {
            static_assert(HasFields<T>, "a field type the message codec does not know");
            const_cast<T &>(field).fields(*this);
        }
    }

    ByteWriter &m_out;
};

class FieldReader
{
public:
    explicit FieldReader(ByteReader &in)
        : m_in(in)
    {}

    template<class... T>
    void operator()(T &...fields)
    {
        (one(fields), ...);
    }

    bool ok() const { return m_ok; }

private:
    template<class T>
    void one(T &field)
    {
        // Once a read has failed, the fields after it are skipped and the flag stays false. Fields
        // read earlier keep their values, so the whole body has to be dropped.
        if (!m_ok)
            return;
        if constexpr (std::is_same_v<T, bool>) {
            uint8_t b = 0;
            // Only 0 and 1 pass, the two values the writer produces.
            m_ok = m_in.u8(b) && b <= 1;
            field = b != 0;
        } else if constexpr (WireNumber<T>) {
            m_ok = m_in.value(field);
        } else if constexpr (std::is_same_v<T, std::string>) {
            m_ok = m_in.str(field);
        } else if constexpr (std::is_same_v<T, Text>) {
            std::string_view text;
            m_ok = m_in.str(text);
            if (m_ok)
                field = Text::decoded(text);
        } else if constexpr (IsSequence<T>::value) {
            uint32_t n = 0;
            // Checked before the resize, so a few bytes claiming billions of items cannot cause a
            // huge allocation.
            m_ok = m_in.count(n, leastWireBytes<typename T::value_type>());
            if (!m_ok)
                return;
            field.resize(n);
            for (auto &item : field)
                one(item);
        } else if constexpr (IsPair<T>::value) {
            one(field.first);
            one(field.second);
        } else if constexpr (WireRecord<T>) {
            std::string bytes;
            m_ok = m_in.str(bytes) && decodeRecord(bytes, field);
        } else {
            static_assert(HasFields<T>, "a field type the message codec does not know");
            field.fields(*this);
        }
    }

    ByteReader &m_in;
    bool m_ok = true;
};

// Rough bytes on the wire; records count a flat amount each.
struct FieldSize
{
    // A flat amount saves encoding a record just to measure it, so the sum may be off in either
    // direction and must not serve as an exact length.
    static constexpr std::size_t RecordBytes = 64;

    template<class... T>
    void operator()(const T &...fields)
    {
        (one(fields), ...);
    }

    template<class T>
    void one(const T &field)
    {
        if constexpr (std::is_same_v<T, bool>) {
            bytes += 1;
        } else if constexpr (WireNumber<T>) {
            bytes += sizeof(T);
        } else if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, Text>) {
            // The length in front and the characters: a bool, a uint32_t and the text "abc" add up
            // to 1 + 4 + (4 + 3) = 12.
            bytes += 4 + field.size();
        } else if constexpr (IsSequence<T>::value) {
            bytes += 4;
            for (const auto &item : field)
                one(item);
        } else if constexpr (IsPair<T>::value) {
            one(field.first);
            one(field.second);
        } else if constexpr (WireRecord<T>) {
            bytes += RecordBytes;
        } else {
            const_cast<T &>(field).fields(*this);
        }
    }

    std::size_t bytes = 0;
};

} // namespace pramox
