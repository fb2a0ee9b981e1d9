#pragma once

#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

// The class's leave page, opened in the web browser when the local user leaves. The site names
// it; only a web address is opened.
namespace LeavePage {

// The address to open for the site's text: "http://" is put in front of a text that does not
// begin with "http"; then only an http or https address with a host is taken.
std::optional<QUrl> addressFor(const QString &text);

// Opens an address in the web browser (QDesktopServices by default); tests put their own in.
using Opener = std::function<void(const QUrl &)>;
void setOpener(Opener opener);
void open(const QUrl &address);

} // namespace LeavePage
