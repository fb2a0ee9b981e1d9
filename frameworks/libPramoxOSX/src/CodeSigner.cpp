/*
 * Ties a launch code's identity fields to one service's key and checks that tie again. Issuing and
 * verifying both go through mac(), which signs the text that signedText builds, so a code verifies
 * only while both sides build that text byte for byte alike. The key is drawn at random, given, or
 * kept as hexadecimal digits in a file, where hex and unhex undo each other. No method changes the
 * key once a signer is built.
 */
#include "frameworks/libPramoxOSX/src/CodeSigner.h"

#include "frameworks/libPramoxOSX/src/PrivateFile.h"

#include <optional>
#include <stdexcept>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

namespace pramox {

namespace {

// One line per field, texts percent-encoded, so no two identities share a signed text.
std::string signedText(const LaunchCode &code)
{
    // The order, the line ends and the leading tag are all part of what is signed: changing one
    // makes every code issued before fail verify.
    return "orvandale-launch-1\n" + std::to_string(code.classId) + "\n"
           + std::to_string(code.userId) + "\n" + std::to_string(code.role) + "\n"
           + percentEncode(code.name) + "\n" + percentEncode(code.className) + "\n"
           + std::to_string(code.clientType);
}

std::string hex(std::string_view bytes)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    for (const char ch : bytes) {
        // A plain char may be negative, and its shift would index before the table. Byte 0xAF
        // gives 10 and 15, so "af".
        const auto c = static_cast<unsigned char>(ch);
        out += digits[c >> 4];
        out += digits[c & 0xF];
    }
    return out;
}

// The key back from its hexadecimal digits (lower case); nothing for anything else.
std::optional<std::string> unhex(std::string_view digits)
{
    const auto value = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        return -1;
    };
    if (digits.size() % 2 != 0)
        return std::nullopt;
    std::string bytes;
    for (std::size_t i = 0; i < digits.size(); i += 2) {
        const int high = value(digits[i]);
        const int low = value(digits[i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        // "af" gives 10 * 16 + 15 = 175, the byte 0xAF.
        bytes += static_cast<char>(high * 16 + low);
    }
    return bytes;
}

} // namespace

std::unique_ptr<CodeSigner> CodeSigner::withKeyFile(const std::string &path, std::string &why)
{
    constexpr std::size_t FileBytes = SigningKeyBytes * 2 + 1;
    // Twice at most: a second service may make the file between the look and the making.
    for (int attempt = 0; attempt < 2; ++attempt) {
        bool missing = false;
        if (const auto text = privateFile::read(path, FileBytes, why, &missing)) {
            // A key is exactly 65 bytes: 64 digits and the line end. A file with other contents is
            // refused and left as it is, never overwritten.
            const auto key = text->size() == FileBytes && text->back() == '\n'
                                 ? unhex(std::string_view(*text).substr(0, FileBytes - 1))
                                 : std::nullopt;
            if (!key) {
                why = path + " holds no key of this service";
                return nullptr;
            }
            return std::make_unique<CodeSigner>(*key);
        }
        // Only an absent file leads on to making one; after any other failed read a new key could
        // replace one still in use.
        if (!missing)
            return nullptr;
        auto fresh = std::make_unique<CodeSigner>();
        switch (privateFile::create(path, hex(fresh->m_key) + "\n", why)) {
        case privateFile::Created::Yes:
            return fresh;
        case privateFile::Created::Failed:
            return nullptr;
        // Another service made the file first. The fresh key is dropped and the next round reads
        // the other's, so both sign alike.
        case privateFile::Created::Exists:
            break;
        }
    }
    return nullptr;
}

CodeSigner::CodeSigner()
    : m_key(SigningKeyBytes, '\0')
{
    // Throwing here means no signer exists without a drawn key. withKeyFile does not catch it, so
    // its caller gets the exception and not a null.
    if (RAND_bytes(reinterpret_cast<unsigned char *>(m_key.data()),
                   static_cast<int>(SigningKeyBytes))
        != 1)
        throw std::runtime_error("no random bytes for the launch-code key");
}

CodeSigner::CodeSigner(std::string key)
    : m_key(std::move(key))
{}

std::string CodeSigner::mac(const LaunchCode &code) const
{
    const std::string text = signedText(code);
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha256(),
         m_key.data(),
         static_cast<int>(m_key.size()),
         reinterpret_cast<const unsigned char *>(text.data()),
         text.size(),
         out,
         &length);
    return std::string(reinterpret_cast<const char *>(out), length);
}

bool CodeSigner::verify(const LaunchCode &code, std::string_view mac) const
{
    const std::string expected = this->mac(code);
    // The sizes must match first, since CRYPTO_memcmp reads that many bytes from both. Its time
    // does not depend on where they differ.
    return mac.size() == expected.size()
           && CRYPTO_memcmp(mac.data(), expected.data(), expected.size()) == 0;
}

std::string CodeSigner::issue(const LaunchCode &code, const std::string &serviceAddress) const
{
    std::string text = "vantixorva?class=" + std::to_string(code.classId) + "&user="
                       + std::to_string(code.userId) + "&name=" + percentEncode(code.name)
                       + "&role=" + roleWord(code.role).value_or("student");
    // An empty class name is left out here but still takes its own empty line in signedText.
    if (!code.className.empty())
        text += "&classname=" + percentEncode(code.className);
    text += "&client=" + std::to_string(code.clientType);
    text += "&service=" + serviceAddress + "&mac=" + hex(mac(code));
    return text;
}

} // namespace pramox
