#include "app/UrlEvents.h"

namespace UrlEvents {
namespace {

Handler &currentHandler()
{
    static Handler handler;
    return handler;
}

} // namespace

void setHandler(Handler handler)
{
    currentHandler() = std::move(handler);
}

void deliver(const QString &link)
{
    // A copy: the handler may install another one while it runs.
    const Handler handler = currentHandler();
    if (handler)
        handler(link);
}

bool isClassLink(const QString &argument)
{
    return argument.startsWith(QStringLiteral("vantixt:"), Qt::CaseInsensitive);
}

} // namespace UrlEvents
