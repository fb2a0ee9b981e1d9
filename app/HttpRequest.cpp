#include "app/HttpRequest.h"

#include "platform/MainQueue.h"

HttpRequest *HttpRequest::sharedInstanced()
{
    static HttpRequest *instance = new HttpRequest;
    return instance;
}

void HttpRequest::checkVersion(std::function<void(const QVariantMap &)> completion)
{
    if (!completion)
        return;
    MainQueue::async([completion = std::move(completion)] { completion(QVariantMap()); });
}
