#pragma once

#include <QString>

// Chat text travels between clients in an HTML-like form; these two tables turn typed text into
// that form and received text back into text for display.
class TransferString
{
public:
    TransferString() = delete;

    // "&", "<", ">" and spaces become entities, every line break becomes "<BR>".
    static QString getEscapeString(const QString &text);
    // Line-break tags become line feeds, "<div>" tags go, the entities become their characters.
    // Each replacement runs once over the whole text, in a fixed order, so "&amp;lt;" gives
    // "&lt;" and not "<".
    static QString getOriginaString(const QString &text);
};
