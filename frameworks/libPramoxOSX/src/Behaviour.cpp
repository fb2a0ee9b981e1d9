#include "frameworks/libPramoxOSX/src/Behaviour.h"

#include "frameworks/libPramoxOSX/include/PramoxStandIn.h"
#include "frameworks/libPramoxOSX/src/Message.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>

namespace pramox {

namespace {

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
    const std::string folder = behaviourFolder();
    if (folder.empty())
        return false;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        return false;
    std::filesystem::permissions(
        folder, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace, error);
    std::lock_guard lock(folderMutex());
    std::ofstream file(folder + "/behaviour-tasks.jsonl", std::ios::app | std::ios::binary);
    file << line << '\n';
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
    keepLine(owned->ToJson());
    Message request(MsgType::TaskUpload);
    request.num[0] = owned->m_userId;
    request.num[1] = owned->m_optUserId;
    request.num[2] = owned->m_action;
    request.num[3] = owned->m_value;
    request.text[0] = owned->m_kind;
    request.text[1] = owned->m_text;
    if (const auto *cardUsers = dynamic_cast<const CardUserTask *>(owned.get())) {
        for (const auto &[user, right] : cardUsers->m_users) {
            request.list.push_back(user);
            request.list.push_back(right ? 1 : 0);
        }
    }
    return m_call(request).num[0] != 0;
}

BhvRequester::BhvRequester(std::function<Message(const Message &)> call)
    : m_call(std::move(call))
{}

bool BhvRequester::Request(int32_t type, int64_t userId, const std::string &param)
{
    Message request(MsgType::TaskRequest);
    request.num[0] = type;
    request.num[1] = userId;
    request.text[0] = param;
    return m_call(request).num[0] != 0;
}

} // namespace pramox
