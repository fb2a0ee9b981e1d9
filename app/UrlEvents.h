#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class LinkHandOff;

// Where class links go. On this system a link reaches the program as a process argument (the
// desktop's scheme handler starts "orvandale vantixt://…") or from a second start of the program
// (LinkHandOff); either way it is handed to the get-URL handler of the moment: the DummyApp until
// the application delegate installs its own.
namespace UrlEvents {

using Handler = std::function<void(const QString &link)>;

void setHandler(Handler handler);
// Hands the link to the current handler; nothing happens without one.
void deliver(const QString &link);
// Whether a process argument is a class link of the program's scheme.
bool isClassLink(const QString &argument);

// The link a start was given: its last class link, else its last argument when that is a launch
// code itself; empty when it has neither.
QString linkFromArguments(const QStringList &arguments);

// How a start of the program goes on.
struct StartDecision
{
    // False: another start runs the class, and this one ends with exitCode.
    bool startHere = true;
    int exitCode = 0;
    // Why this start ends unsuccessfully; for the standard error stream.
    QString message;
};

// Only one program runs per user. A start whose program already runs hands the link over to it
// (or, without a link, asks it to show its window) and ends, with a message and a non-zero code
// when it was refused. Otherwise handOff listens for the starts that come later.
StartDecision decideStart(LinkHandOff &handOff, const QString &link, int timeoutMs = 1000);

} // namespace UrlEvents
