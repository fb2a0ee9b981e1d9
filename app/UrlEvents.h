#pragma once

#include <QString>

#include <functional>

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

} // namespace UrlEvents
