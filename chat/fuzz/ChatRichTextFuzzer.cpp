// Feeds arbitrary bytes to the chat's rich-text reader as a received message's rich and plain
// text: it must neither crash nor hang, and what it gives back is only ever text, line breaks,
// emoji of the table and web addresses, within the caps.
#include "chat/ChatEmoji.h"
#include "chat/ChatRichText.h"

#include <QCoreApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void check(const ChatContent &items)
{
    int chars = 0;
    for (const ChatContentItem &item : items) {
        switch (item.kind) {
        case ChatContentItem::Text:
            chars += int(item.value.size());
            break;
        case ChatContentItem::LineBreak:
            break;
        case ChatContentItem::Emoji:
            if (!ChatEmoji::isEmojiImage(item.value))
                std::abort();
            break;
        case ChatContentItem::Picture:
            if (!ChatRichText::isWebAddress(item.value))
                std::abort();
            break;
        }
    }
    if (chars > ChatRichText::MaxTextChars)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // The emoji tables are found beside the program or in the source tree.
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    check(ChatRichText::parserRichText(bytes));
    check(ChatRichText::parserImageText(bytes));
    check(ChatRichText::plainContent(QString::fromUtf8(bytes.data(), qsizetype(bytes.size()))));
    return 0;
}
