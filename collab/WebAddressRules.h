#pragma once

#include <QString>
#include <QUrl>

// Which addresses the collaborative browsers load, announce and follow: web addresses only
// (http and https with a host), of bounded length, without control characters. Every way an
// address comes in goes through these rules: the address field, a page's request for a new
// window, a redirect, and an address announced by the presenter's client. The rules are inline
// so that the web engine module, which the client loads only when the mode is used, applies the
// very same ones.
namespace WebAddressRules {

// Longer addresses are refused: no page the class follows needs more, and an address is carried
// to every client of the room.
inline constexpr qsizetype MaxAddressLength = 8192;

inline bool hasControlCharacters(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return true;
    }
    return false;
}

inline bool isWebAddress(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return false;
    return url.toEncoded().size() <= MaxAddressLength;
}

// The address as text, as typed or received: strictly parsed, nothing dropped silently.
inline bool isWebAddress(const QString &text)
{
    if (text.isEmpty() || text.size() > MaxAddressLength || hasControlCharacters(text))
        return false;
    return isWebAddress(QUrl(text, QUrl::StrictMode));
}

// Whether the text begins with a scheme of its own ("file:", "javascript:"), as opposed to a host
// and a port ("localhost:8080").
inline bool namesScheme(const QString &text)
{
    const qsizetype colon = text.indexOf(':');
    if (colon <= 0 || !text.at(0).isLetter())
        return false;
    for (qsizetype i = 1; i < colon; ++i) {
        const QChar c = text.at(i);
        if (!(c.isLetterOrNumber() && c.unicode() < 0x80) && c != '+' && c != '-' && c != '.')
            return false;
    }
    return colon + 1 >= text.size() || !text.at(colon + 1).isDigit();
}

// The address a typed text stands for: surrounding blanks dropped, "http://" put in front when
// the text names no scheme of its own. An empty URL when the result is not a web address (a text
// naming another scheme among them).
inline QUrl typedAddress(const QString &typed)
{
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return {};
    const bool hasScheme = namesScheme(text);
    const QString address = hasScheme ? text : QStringLiteral("http://") + text;
    if (!isWebAddress(address))
        return {};
    return QUrl(address, QUrl::StrictMode);
}

} // namespace WebAddressRules
