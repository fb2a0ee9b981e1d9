/*
 * Keeps text as a list of styled runs and renders that list into a document, as HTML or as a
 * measured width. The text constructor and the other append forms all go through append(Run), the
 * one place where runs enter the list. A run without a font takes the default font of the call, so
 * width matches the drawn text only when both get the same font.
 */
#include "ui/AttributedString.h"

#include <QFontMetricsF>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

AttributedString::AttributedString(const QString &text)
{
    append(text);
}

AttributedString &AttributedString::append(const Run &run)
{
    // Empty runs are dropped, a link with no text included, so they can neither reach the output
    // nor make two equal texts compare as different.
    if (!run.text.isEmpty())
        m_runs.append(run);
    return *this;
}

AttributedString &AttributedString::append(const QString &text,
                                           std::optional<QColor> color,
                                           std::optional<QFont> font)
{
    return append(Run{text, color, font, {}});
}

AttributedString &AttributedString::appendLink(const QString &text, const QString &link)
{
    return append(Run{text, std::nullopt, std::nullopt, link});
}

QString AttributedString::string() const
{
    QString text;
    for (const Run &run : m_runs)
        text += run.text;
    return text;
}

qsizetype AttributedString::length() const
{
    qsizetype total = 0;
    for (const Run &run : m_runs)
        total += run.text.size();
    return total;
}

void AttributedString::writeTo(QTextDocument *document, const QFont &defaultFont) const
{
    document->clear();
    document->setDefaultFont(defaultFont);
    QTextCursor cursor(document);
    for (const Run &run : m_runs) {
        QTextCharFormat format;
        format.setFont(run.font.value_or(defaultFont));
        if (run.color)
            format.setForeground(*run.color);
        if (!run.link.isEmpty()) {
            format.setAnchor(true);
            format.setAnchorHref(run.link);
        }
        cursor.insertText(run.text, format);
    }
}

QString AttributedString::toHtml(const QFont &defaultFont) const
{
    QString html;
    for (const Run &run : m_runs) {
        const QFont font = run.font.value_or(defaultFont);
        QString style = QStringLiteral("font-family:'%1';").arg(font.family().toHtmlEscaped());
        // pixelSize is -1 for a font sized in points, so the unit follows the way the font was set
        // up: 14 pixels gives "font-size:14px;".
        if (font.pixelSize() > 0)
            style += QStringLiteral("font-size:%1px;").arg(font.pixelSize());
        else
            style += QStringLiteral("font-size:%1pt;").arg(font.pointSizeF());
        if (run.color)
            style += QStringLiteral("color:%1;").arg(run.color->name(QColor::HexRgb));
        QString text = run.text.toHtmlEscaped();
        // HTML folds a series of spaces into one; non-breaking spaces keep them all. This has to
        // follow the escaping, which would otherwise turn the ampersand of "&nbsp;" into visible
        // text.
        text.replace(QLatin1Char(' '), QStringLiteral("&nbsp;"));
        // One arg call with both values fills the places in a single pass, so a "%2" inside the
        // style is not replaced.
        html += QStringLiteral("<span style=\"%1\">%2</span>").arg(style, text);
    }
    return html;
}

qreal AttributedString::width(const QFont &defaultFont) const
{
    qreal total = 0;
    for (const Run &run : m_runs)
        total += QFontMetricsF(run.font.value_or(defaultFont)).horizontalAdvance(run.text);
    return total;
}

bool AttributedString::operator==(const AttributedString &other) const
{
    // Equality goes run by run: "ab" as one run differs from "a" followed by "b", although
    // string() is the same for both.
    if (m_runs.size() != other.m_runs.size())
        return false;
    for (qsizetype i = 0; i < m_runs.size(); ++i) {
        const Run &a = m_runs[i];
        const Run &b = other.m_runs[i];
        if (a.text != b.text || a.color != b.color || a.font != b.font || a.link != b.link)
            return false;
    }
    return true;
}
