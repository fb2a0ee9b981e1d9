#include "frameworks/libPramoxOSX/src/CodeSigner.h"

#include <stdexcept>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

namespace pramox {

namespace {

constexpr std::size_t KeyBytes = 32;

// One line per field, texts percent-encoded, so no two identities share a signed text.
std::string signedText(const LaunchCode &code)
{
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
        const auto c = static_cast<unsigned char>(ch);
        out += digits[c >> 4];
        out += digits[c & 0xF];
    }
    return out;
}

} // namespace

CodeSigner::CodeSigner()
    : m_key(KeyBytes, '\0')
{
    if (RAND_bytes(reinterpret_cast<unsigned char *>(m_key.data()), static_cast<int>(KeyBytes))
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
    return mac.size() == expected.size()
           && CRYPTO_memcmp(mac.data(), expected.data(), expected.size()) == 0;
}

std::string CodeSigner::issue(const LaunchCode &code, const std::string &serviceAddress) const
{
    std::string text = "vantixorva?class=" + std::to_string(code.classId) + "&user="
                       + std::to_string(code.userId) + "&name=" + percentEncode(code.name)
                       + "&role=" + roleWord(code.role).value_or("student");
    if (!code.className.empty())
        text += "&classname=" + percentEncode(code.className);
    text += "&client=" + std::to_string(code.clientType);
    text += "&service=" + serviceAddress + "&mac=" + hex(mac(code));
    return text;
}

} // namespace pramox
