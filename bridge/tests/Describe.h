#pragma once

#include <QString>

#include <cstdint>
#include <cstdio>
#include <iterator>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

// Text for an argument as the recording fakes write it down: numbers and texts by value, lists of
// numbers and texts by content, records and pointers by address (which shows that the very
// object was passed on, not a copy).
namespace describing {

template<typename T>
struct IsPair : std::false_type
{};
template<typename A, typename B>
struct IsPair<std::pair<A, B>> : std::true_type
{};

template<typename T>
constexpr bool isPlain()
{
    using U = std::remove_cv_t<T>;
    if constexpr (std::is_arithmetic_v<U> || std::is_same_v<U, std::string>)
        return true;
    else if constexpr (IsPair<U>::value)
        return isPlain<typename U::first_type>() && isPlain<typename U::second_type>();
    else
        return false;
}

template<typename T>
concept Container = requires(const T &c)
{
    std::begin(c);
    std::end(c);
    typename T::value_type;
};

inline std::string address(const void *p)
{
    if (!p)
        return "null";
    char text[32];
    std::snprintf(text, sizeof text, "@%p", p);
    return text;
}

} // namespace describing

template<typename T>
std::string describe(const T &value)
{
    using namespace describing;
    if constexpr (std::is_same_v<T, bool>) {
        return value ? "true" : "false";
    } else if constexpr (std::is_integral_v<T>) {
        return std::to_string(+value);
    } else if constexpr (std::is_floating_point_v<T>) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", double(value));
        return text;
    } else if constexpr (std::is_same_v<T, std::string>) {
        return '"' + value + '"';
    } else if constexpr (std::is_same_v<T, QString>) {
        return "Q\"" + value.toStdString() + '"';
    } else if constexpr (std::is_pointer_v<T>) {
        return address(static_cast<const void *>(value));
    } else if constexpr (IsPair<T>::value && isPlain<T>()) {
        return '(' + describe(value.first) + ", " + describe(value.second) + ')';
    } else if constexpr (Container<T> && !std::is_same_v<T, QString>) {
        if constexpr (isPlain<typename T::value_type>()) {
            std::string text = "[";
            for (const auto &item : value) {
                if (text.size() > 1)
                    text += ", ";
                text += describe(item);
            }
            return text + ']';
        } else {
            return address(&value);
        }
    } else {
        return address(&value);
    }
}

inline std::string describe(const char *text)
{
    return '"' + std::string(text) + '"';
}

// "Name(a, b, c)"
template<typename... Args>
std::string callText(const char *name, const Args &...args)
{
    std::string text = name;
    text += '(';
    bool first = true;
    ((text += (first ? "" : ", ") + describe(args), first = false), ...);
    return text + ')';
}

// What a recording fake was asked, in order, and what it answers: its answer turned into the
// result type (false/true, the number, null or a pointer, an empty or non-empty text).
struct Journal
{
    std::vector<std::string> calls;
    int64_t answer = 0;

    template<typename... Args>
    void add(const char *name, const Args &...args)
    {
        calls.push_back(callText(name, args...));
    }
    std::string last() const { return calls.empty() ? std::string() : calls.back(); }
    void clear() { calls.clear(); }
};
