#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pramox {

// A small JSON reader and writer for the few JSON texts the library reads and writes (draw
// payloads, exported papers, behaviour answers and task lines).
struct JsonValue
{
    enum class Kind {
        Null,
        Bool,
        Number,
        String,
        Array,
        Object
    };
    Kind kind = Kind::Null;
    bool boolean = false;
    double number = 0;
    std::string string;
    std::vector<JsonValue> array;
    std::vector<std::pair<std::string, JsonValue>> object;

    // Declared here and defaulted in the source file: defining them inline would make
    // std::pair<std::string, JsonValue> need JsonValue complete while JsonValue is still
    // being defined, which some standard libraries refuse.
    JsonValue();
    JsonValue(const JsonValue &);
    JsonValue(JsonValue &&) noexcept;
    JsonValue &operator=(const JsonValue &);
    JsonValue &operator=(JsonValue &&) noexcept;
    ~JsonValue();

    const JsonValue *find(std::string_view key) const;
    // Text of a string, or the decimal form of an integral number; empty otherwise.
    std::string text() const;
    // Integral value of a number or of a decimal string; fallback otherwise.
    int64_t integer(int64_t fallback = 0) const;
};

// Nothing for text that is not one complete JSON value, not UTF-8, or nested deeper than
// maxDepth.
std::optional<JsonValue> parseJson(std::string_view text, int maxDepth = 32);

// Appends text as a quoted JSON string.
void appendJsonString(std::string &out, std::string_view text);

} // namespace pramox
