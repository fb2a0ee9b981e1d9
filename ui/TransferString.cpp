#include "ui/TransferString.h"

#include <vector>

namespace {

struct Replacement
{
    const char16_t *from;
    const char16_t *to;
};

// Tags first, then the entities, "&amp;" before the numeric and quote entities.
const Replacement unescapeTable[] = {
    {u"<BR>", u"\n"},
    {u"<br>", u"\n"},
    {u"<div>", u""},
    {u"</div>", u""},
    {u"<p>", u"\n"},
    {u"&lt;", u"<"},
    {u"&gt;", u">"},
    {u"&nbsp;", u" "},
    {u"&amp;", u"&"},
    {u"&#47;", u"/"},
    {u"&#92;", u"\\"},
    {u"&quot;", u"\""},
    {u"&#39;", u"'"},
};

struct Pair
{
    QString from;
    QString to;
};

template<std::size_t N>
std::vector<Pair> makePairs(const Replacement (&table)[N])
{
    std::vector<Pair> pairs;
    for (const Replacement &r : table)
        pairs.push_back({QString::fromUtf16(r.from), QString::fromUtf16(r.to)});
    return pairs;
}

QString applyTable(QString text, const std::vector<Pair> &pairs)
{
    for (const Pair &p : pairs)
        text.replace(p.from, p.to, Qt::CaseSensitive);
    return text;
}

} // namespace

// The escaping table, applied step by step over the whole text, is: "&" → "&amp;", "<" → "&lt;",
// ">" → "&gt;", " " → "&nbsp;", then CR LF, LF, CR and U+2028 each → "<BR>". No step writes
// anything a later step looks for (except "<" of "<BR>", which comes after the "<" step), so one
// pass from left to right gives the same text, without eight rounds of searching and copying.
QString TransferString::getEscapeString(const QString &text)
{
    // No character grows to more than the six of "&nbsp;".
    QString escaped(text.size() * 6, Qt::Uninitialized);
    QChar *out = escaped.data();
    auto put = [&out](const char16_t *entity, qsizetype length) {
        for (qsizetype i = 0; i < length; ++i)
            *out++ = QChar(entity[i]);
    };
    const QChar *c = text.constData();
    const QChar *end = c + text.size();
    for (; c != end; ++c) {
        switch (c->unicode()) {
        case u'&':
            put(u"&amp;", 5);
            break;
        case u'<':
            put(u"&lt;", 4);
            break;
        case u'>':
            put(u"&gt;", 4);
            break;
        case u' ':
            put(u"&nbsp;", 6);
            break;
        case u'\r':
            if (c + 1 != end && c[1] == u'\n')
                ++c;
            put(u"<BR>", 4);
            break;
        case u'\n':
        case 0x2028:
            put(u"<BR>", 4);
            break;
        default:
            *out++ = *c;
        }
    }
    escaped.truncate(out - escaped.constData());
    // Give back the room kept for the worst case.
    escaped.squeeze();
    return escaped;
}

QString TransferString::getOriginaString(const QString &text)
{
    static const std::vector<Pair> pairs = makePairs(unescapeTable);
    return applyTable(text, pairs);
}
