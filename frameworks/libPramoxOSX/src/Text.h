#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace pramox {

// Text in a message body that copies no bytes where it need not. A text made from a string keeps
// it in shared storage: copies of the text (and of the bodies that hold it) share those bytes, so
// the service can put a key it stores into every event about it without copying. A referring
// text points at the caller's string instead, for a request body that lives only as long as the
// call it was made for (Message::referring); a copy of it owns a copy of the bytes, so only the
// body made for the call depends on the caller's string.
class Text
{
public:
    Text() = default;
    Text(std::string text)
        : m_shared(std::make_shared<const std::string>(std::move(text)))
    {}
    Text(const char *text)
        : Text(std::string(text))
    {}
    // Valid while text is: for a body made for one call.
    static Text referring(const std::string &text) { return Text(&text); }
    // Over a string that outlives every copy of the text (one a TextStore keeps): copies share it
    // without counting references, so handing it from thread to thread costs nothing.
    static Text lasting(const std::string &text)
    {
        Text lasting;
        lasting.m_shared
            = std::shared_ptr<const std::string>(std::shared_ptr<const std::string>(), &text);
        return lasting;
    }
    // A text read from a message: it shares the bytes of the text this thread read last when
    // they are the same (a line that brings one key over and over stores it once).
    static Text decoded(std::string_view text);

    Text(const Text &other)
        : m_shared(other.m_referred ? std::make_shared<const std::string>(*other.m_referred)
                                    : other.m_shared)
    {}
    Text(Text &&other) noexcept
        : Text(static_cast<const Text &>(other))
    {}
    Text &operator=(const Text &other)
    {
        if (this != &other) {
            m_shared = Text(other).m_shared;
            m_referred = nullptr;
        }
        return *this;
    }
    Text &operator=(Text &&other) noexcept { return *this = static_cast<const Text &>(other); }
    ~Text() = default;

    const std::string &str() const
    {
        static const std::string none;
        return m_referred ? *m_referred : m_shared ? *m_shared : none;
    }
    operator const std::string &() const { return str(); }
    std::string_view view() const { return str(); }
    std::size_t size() const { return str().size(); }
    bool empty() const { return str().empty(); }

    friend bool operator==(const Text &a, std::string_view b) { return a.view() == b; }

private:
    explicit Text(const std::string *referred)
        : m_referred(referred)
    {}

    std::shared_ptr<const std::string> m_shared;
    const std::string *m_referred = nullptr;
};

inline Text Text::decoded(std::string_view text)
{
    thread_local Text last;
    if (!last.m_shared || *last.m_shared != text)
        last = Text(std::string(text));
    return last;
}

// Texts kept for as long as the store lasts, each distinct text once: the texts it hands out are
// lasting ones (Text::lasting) over its own copy. The service keeps the room data keys here, which
// every event about an item repeats. The store is bounded; past its bounds it hands out ordinary
// shared texts, which read the same and only cost a counted reference per copy.
class TextStore
{
public:
    TextStore(std::size_t mostTexts, std::size_t mostBytes);
    ~TextStore();
    TextStore(const TextStore &) = delete;
    TextStore &operator=(const TextStore &) = delete;

    // The store of the process, which lasts as long as the program.
    static TextStore &process();

    Text keep(std::string_view text);

private:
    struct Kept;
    std::unique_ptr<Kept> m_kept;
};

// Orders texts and plain strings alike, for maps keyed by Text that are searched with either.
struct TextLess
{
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return a < b; }
    bool operator()(const Text &a, std::string_view b) const { return a.view() < b; }
    bool operator()(std::string_view a, const Text &b) const { return a < b.view(); }
    bool operator()(const Text &a, const Text &b) const { return a.view() < b.view(); }
};

} // namespace pramox
