/*
 * Turns the site's text into a checked web address, and passes addresses to a replaceable opener
 * or else to the desktop.
 */
#include "room/LeavePage.h"

#include <QDesktopServices>

namespace {

LeavePage::Opener &opener()
{
    static LeavePage::Opener current;
    return current;
}

} // namespace

std::optional<QUrl> LeavePage::addressFor(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    const QString withScheme = trimmed.startsWith(QStringLiteral("http"))
                                   ? trimmed
                                   : QStringLiteral("http://") + trimmed;
    const QUrl address(withScheme, QUrl::StrictMode);
    const QString scheme = address.scheme().toLower();
    if (!address.isValid() || (scheme != "http" && scheme != "https") || address.host().isEmpty())
        return std::nullopt;
    return address;
}

void LeavePage::setOpener(Opener replacement)
{
    // An empty function brings the default browser back.
    opener() = std::move(replacement);
}

void LeavePage::open(const QUrl &address)
{
    if (opener())
        opener()(address);
    else
        QDesktopServices::openUrl(address);
}
