#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pramox {

// What a launch code tells the library: which class, who, and in which role. The code is a
// secret of the class link: it is parsed here and never written to a log.
//
// Form: vantixorva?class=<id>&user=<id>&name=<name>&role=<teacher|assistant|student>
//       [&classname=<name>][&client=<client type>][&service=127.0.0.1:<port>&mac=<hex>]
//       [&demo=class]
// Values are percent-encoded UTF-8; ids are positive decimal 64-bit numbers; unknown keys are
// ignored, a key given twice makes the code malformed. Without service the client uses the
// embedded class service; with it, the class service listening on that loopback address, which
// issued the code and signed its identity (mac: 64 hex digits, see CodeSigner.h).
struct LaunchCode
{
    int64_t classId = 0;
    int64_t userId = 0;
    std::string name;
    int32_t role = 0; // UserInfo role bits
    std::string className;
    int32_t clientType = 11;
    std::string service; // "127.0.0.1:<port>", or empty for the embedded service
    std::string mac;     // 32 bytes, or empty
    std::string demo;    // "class": scripted students join (demo/DemoClass.h); else empty
};

std::optional<LaunchCode> parseLaunchCode(std::string_view code);

// Role bits for a role word, or nothing for an unknown word; and back (bits of no one role word
// answer nothing).
std::optional<int32_t> roleBits(std::string_view role);
std::optional<std::string> roleWord(int32_t bits);

std::string percentEncode(std::string_view text);
// False for a broken escape.
bool percentDecode(std::string_view text, std::string &out);

} // namespace pramox
