#include "app/UrlEvents.h"

#include "platform/LinkHandOff.h"

#include <QtDebug>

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

QString linkFromArguments(const QStringList &arguments)
{
    // The program's own name comes first and is never a link.
    for (qsizetype i = arguments.size() - 1; i > 0; --i) {
        if (isClassLink(arguments.at(i)))
            return arguments.at(i);
    }
    if (arguments.size() > 1 && arguments.constLast().startsWith(QStringLiteral("vantixorva")))
        return arguments.constLast();
    return {};
}

StartDecision decideStart(LinkHandOff &handOff, const QString &link, int timeoutMs)
{
    // Twice: another start may take the socket between the question and the listening.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const LinkHandOff::Reply reply = link.isEmpty()
                                             ? LinkHandOff::raiseRunning(timeoutMs)
                                             : LinkHandOff::sendToRunning(link, timeoutMs);
        switch (reply) {
        case LinkHandOff::Reply::Taken:
            return {false, 0, {}};
        case LinkHandOff::Reply::Refused: {
            // The link itself is not written out: it carries the launch code.
            const QString what = link.isEmpty() ? QStringLiteral("did not show its window")
                                                : QStringLiteral("refused the class link");
            return {false, 1, "Orvandale is already running and " + what + "."};
        }
        case LinkHandOff::Reply::NobodyRunning:
            break;
        }
        if (handOff.listen())
            return {};
    }
    // Neither a program to hand over to nor a socket of our own: this start runs the class, but
    // later starts cannot reach it.
    qWarning().noquote() << "[LinkHandOff] later class links cannot reach this program";
    return {};
}

} // namespace UrlEvents
