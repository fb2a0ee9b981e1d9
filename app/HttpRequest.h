#pragma once

#include <QVariantMap>

#include <functional>

// The program's HTTP helper for the picture server and the version file. So far only the version
// check is here, and it has nothing to offer; fetching the version file comes with the shell
// services.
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
