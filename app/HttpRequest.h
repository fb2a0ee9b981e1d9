#pragma once

#include <QVariantMap>

#include <functional>

// The program's HTTP helper for the picture server and the version file. It holds only the
// version check, which fetches nothing and offers no newer version.
class HttpRequest
{
public:
    static HttpRequest *sharedInstanced();

    // Answers on the main queue: an empty map when no newer version is offered, otherwise
    // "appUrl", "isForce" and "version".
    void checkVersion(std::function<void(const QVariantMap &)> completion);

private:
    HttpRequest() = default;
};
