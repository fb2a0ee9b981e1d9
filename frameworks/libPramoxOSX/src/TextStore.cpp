#include "frameworks/libPramoxOSX/src/Text.h"

#include <mutex>
#include <set>

namespace pramox {

namespace {

// Room data keys are few and mostly the same in every class; the bounds leave room for many
// classes' keys while a client that writes key after key cannot grow the store without end.
constexpr std::size_t ProcessTexts = 4096;
constexpr std::size_t ProcessTextBytes = 256 * 1024;

} // namespace

struct TextStore::Kept
{
    std::mutex mutex;
    // A set's strings stay where they are while it grows: lasting texts point at them.
    std::set<std::string, std::less<>> texts;
    std::size_t bytes = 0;
    std::size_t mostTexts = 0;
    std::size_t mostBytes = 0;
};

TextStore::TextStore(std::size_t mostTexts, std::size_t mostBytes)
    : m_kept(std::make_unique<Kept>())
{
    m_kept->mostTexts = mostTexts;
    m_kept->mostBytes = mostBytes;
}

TextStore::~TextStore() = default;

TextStore &TextStore::process()
{
    // Never destroyed: a lasting text may sit in an event that outlives every class.
    static TextStore *store = new TextStore(ProcessTexts, ProcessTextBytes);
    return *store;
}

Text TextStore::keep(std::string_view text)
{
    std::lock_guard lock(m_kept->mutex);
    const auto found = m_kept->texts.find(text);
    if (found != m_kept->texts.end())
        return Text::lasting(*found);
    if (m_kept->texts.size() >= m_kept->mostTexts
        || m_kept->bytes + text.size() > m_kept->mostBytes)
        return Text(std::string(text));
    m_kept->bytes += text.size();
    return Text::lasting(*m_kept->texts.emplace(text).first);
}

} // namespace pramox
