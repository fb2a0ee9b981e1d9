#include "bridge/RoomManager.h"

// Behaviour reports: each operation builds a new task and hands it to the library's uploader, which
// owns it from then on, whatever it answers.

bool RoomManager::uploadHandUpTaskWithUserId(int64_t userId, int64_t optUserId)
{
    return uploadTask(new HandupTask(userId, optUserId));
}

bool RoomManager::uploadPodiumTaskWithUserId(int64_t userId, int64_t optUserId, int32_t action)
{
    return uploadTask(new PodiumTask(userId, optUserId, action));
}

bool RoomManager::uploadMedalTaskWithUserId(int64_t userId, int64_t optUserId, int32_t action)
{
    return uploadTask(new MedalTask(userId, optUserId, action));
}

bool RoomManager::uploadClassTaskWithUserId(int64_t userId, int64_t optUserId, int32_t status)
{
    return uploadTask(new ClassTask(userId, optUserId, status));
}

bool RoomManager::uploadCardTaskWithUserId(int64_t userId,
                                           int64_t optUserId,
                                           const std::string &cardId)
{
    return uploadTask(new CardTask(userId, optUserId, cardId));
}

bool RoomManager::uploadVoteTaskWithUserId(int64_t userId,
                                           int64_t optUserId,
                                           const std::string &paperId,
                                           int32_t totalTopic,
                                           int32_t anserNum)
{
    return uploadTask(new VoteTask(userId, optUserId, paperId, totalTopic, anserNum));
}

// The uploader is fetched afresh for every task. A task that cannot be handed over (the library has
// no uploader) is still the program's, so it is freed here rather than lost.
bool RoomManager::uploadTask(BhvTask *task)
{
    if (!task)
        return false;
    IBhvUpload *uploader = mRountine->RoomGetBhvUploader();
    if (!uploader) {
        delete task;
        return false;
    }
    return uploader->Upload(task);
}

IBhvUpload *RoomManager::RoomGetBhvUploader()
{
    return mRountine->RoomGetBhvUploader();
}

IBhvRequest *RoomManager::RoomGetBhvRequester()
{
    return mRountine->RoomGetBhvRequester();
}
