#include "platform/PostService.h"

PostService *PostService::sharePostService()
{
    static PostService *instance = new PostService;
    return instance;
}

void PostService::setUploadUrl(const QString &url)
{
    // The address comes from the class service; the logs go nowhere but to a web server.
    const QUrl candidate(url, QUrl::StrictMode);
    if (candidate.isValid() && (candidate.scheme() == "https" || candidate.scheme() == "http"))
        m_postUrl = candidate;
}
