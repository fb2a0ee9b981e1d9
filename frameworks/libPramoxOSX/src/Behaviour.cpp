/*
 * Carries a client's behaviour tasks and requests to the class service. An upload first appends
 * the task as a JSON line to a file in the cache folder, then sends it through the call given at
 * construction; a request is only sent. The folder is one setting for the whole process, guarded
 * by a mutex that also keeps the appended lines apart.
 */
#include "frameworks/libPramoxOSX/src/Behaviour.h"

#include "frameworks/libPramoxOSX/include/PramoxStandIn.h"
#include "frameworks/libPramoxOSX/src/ClassMessages.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>

namespace pramox {

namespace {

// A static inside a function is made at its first use, so the folder can be set or read even while
// other globals are still being built.
std::mutex &folderMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::string &folderSetting()
{
    static std::string folder;
    return folder;
}

// A variable that is set but empty counts as unset. With neither variable the result is empty, and
// keepLine then writes nothing.
std::string defaultFolder()
{
    if (const char *cache = std::getenv("XDG_CACHE_HOME"); cache && *cache)
        return std::string(cache) + "/libPramoxOSX";
    if (const char *home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.cache/libPramoxOSX";
    return {};
}

// Appends one line to the task file; false when the folder or file cannot be written.
bool keepLine(const std::string &line)
{
    // Asked for before the lock below, since behaviourFolder takes the same mutex and would
    // otherwise hang.
    const std::string folder = behaviourFolder();
    if (folder.empty())
        return false;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        return false;
    // Replaces the mode each time, so a folder that existed before with wider access is narrowed
    // to its owner too.
    std::filesystem::permissions(
        folder, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace, error);
    std::lock_guard lock(folderMutex());
    std::ofstream file(folder + "/behaviour-tasks.jsonl", std::ios::app | std::ios::binary);
    file << line << '\n';
    // The stream buffers what it is given; without the flush, a write that fails on a full disk
    // would still be reported as kept.
    return static_cast<bool>(file.flush());
}

} // namespace

std::string behaviourFolder()
{
    std::lock_guard lock(folderMutex());
    return folderSetting().empty() ? defaultFolder() : folderSetting();
}

void setCacheFolder(const std::string &folder)
{
    std::lock_guard lock(folderMutex());
    folderSetting() = folder;
}

std::string cacheFolder()
{
    return behaviourFolder();
}

BhvUploader::BhvUploader(std::function<Message(const Message &)> call)
    : m_call(std::move(call))
{}

bool BhvUploader::Upload(BhvTask *task)
{
    // The uploader owns the task whatever it answers.
    const std::unique_ptr<BhvTask> owned(task);
    if (!owned)
        return false;
    // Kept before the call, so the line stays when the call fails; a line that cannot be kept does
    // not stop the report.
    keepLine(owned->ToJson());
    msg::TaskUpload request{.userId = owned->m_userId,
                            .optUserId = owned->m_optUserId,
                            .action = owned->m_action,
                            .value = owned->m_value,
                            .kind = owned->m_kind,
                            .text = owned->m_text};
    if (const auto *cardUsers = dynamic_cast<const CardUserTask *>(owned.get()))
        request.cardUsers.assign(cardUsers->m_users.begin(), cardUsers->m_users.end());
    return replyOk(m_call(std::move(request)));
}

BhvRequester::BhvRequester(std::function<Message(const Message &)> call)
    : m_call(std::move(call))
{}

bool BhvRequester::Request(int32_t type, int64_t userId, const std::string &param)
{
    // True means only that the service accepted the request; a refusal such as code 403 comes
    // later, in the answer event.
    return replyOk(m_call(msg::TaskRequest{.requestType = type, .userId = userId, .key = param}));
}

} // namespace pramox
