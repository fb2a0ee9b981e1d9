#pragma once

#include "frameworks/libPramoxOSX/src/LaunchCode.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace pramox {

constexpr std::size_t MacBytes = 32;
constexpr std::size_t SigningKeyBytes = 32;

// The identity a class service vouches for in the launch codes it issues: HMAC-SHA-256 over the
// class, user, role, name, class name and client type, with a key that only the service holds.
// A client that alters any of them, or brings a code of another service, fails the check.
class CodeSigner
{
public:
    // A fresh random key.
    CodeSigner();
    // A given key (tests).
    explicit CodeSigner(std::string key);
    // The key kept in a file private to the user, so that codes stay good when the service runs
    // again: read when the file is there, else drawn and written there (privateFile::create).
    // Null, with why, when the file is not private, does not hold a key, or cannot be made.
    // The file holds the key as KeyBytes * 2 hexadecimal digits and a line end.
    static std::unique_ptr<CodeSigner> withKeyFile(const std::string &path, std::string &why);

    // The 32-byte MAC of the code's identity (service and mac are not part of it).
    std::string mac(const LaunchCode &code) const;
    bool verify(const LaunchCode &code, std::string_view mac) const;
    // The launch code text for that identity, pointing at the service at address.
    std::string issue(const LaunchCode &code, const std::string &serviceAddress) const;

private:
    std::string m_key;
};

} // namespace pramox
