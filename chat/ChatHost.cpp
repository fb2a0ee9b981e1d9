/*
 * Keeps the process-wide pointer to the installed host, without owning it.
 */
#include "chat/ChatHost.h"

namespace {

ChatHost *installedChatHost = nullptr;

} // namespace

ChatHost *ChatHost::installed()
{
    return installedChatHost;
}

void ChatHost::install(ChatHost *host)
{
    installedChatHost = host;
}
