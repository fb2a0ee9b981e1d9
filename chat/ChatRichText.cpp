/*
 * Turns chat messages between three forms: the input's runs, the rich text that is sent, and a
 * flat list of content items that fillDocument draws. textMessage and pictureMessage write the
 * rich text; parserRichText and parserImageText read it back through cleanInput, parse and
 * firstSpan, while plainContent makes items from plain text without the parser. Text, breaks and
 * emoji pass through ContentBuilder, whose caps bound what one message can add to a document. The
 * static parser context and emoji cache are shared without a lock, so reading and drawing belong
 * on one thread.
 */
#include "chat/ChatRichText.h"

#include "chat/ChatEmoji.h"
#include "platform/ImageCatalogue.h"
#include "ui/SystemFont.h"
#include "ui/TransferString.h"

#include <QHash>
#include <QImage>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>

#include <memory>

#include <libxml/HTMLparser.h>
#include <libxml/parser.h>

namespace {

constexpr int EmojiSide = 20;

// Frees the whole tree, so a node found by firstSpan is valid only while the DocPtr it came from
// lives.
struct DocFree
{
    void operator()(xmlDoc *doc) const { xmlFreeDoc(doc); }
};
using DocPtr = std::unique_ptr<xmlDoc, DocFree>;

// The rich text as the parser may take it: within the size cap, valid UTF-8, no NUL.
std::string cleanInput(std::string_view rich)
{
    // Rich text over the cap is dropped whole, not cut: the empty result makes parse return null,
    // and the message yields no items.
    if (rich.empty() || rich.size() > size_t(ChatRichText::MaxRichBytes))
        return {};
    // The usual case, taken as it is.
    if (rich.find('\0') == std::string_view::npos
        && QByteArrayView(rich.data(), qsizetype(rich.size())).isValidUtf8())
        return std::string(rich);
    // Decoding puts U+FFFD in place of invalid bytes, so a damaged message still shows its
    // readable part.
    QString text = QString::fromUtf8(rich.data(), qsizetype(rich.size()));
    text.remove(QChar(0));
    return text.toStdString();
}

DocPtr parse(const std::string &text)
{
    if (text.empty())
        return nullptr;
    static const bool initialised = [] {
        xmlInitParser();
        return true;
    }();
    (void) initialised;
    // No network, no error or warning output, and no entity other than HTML's own characters.
    const int options = HTML_PARSE_RECOVER | HTML_PARSE_NONET | HTML_PARSE_NOERROR
                        | HTML_PARSE_NOWARNING | HTML_PARSE_COMPACT;
    // One parser context for the main thread, reset by each read, so that its dictionary and
    // buffers are not made for every message. Its dictionary keeps every name it has seen: the
    // context is made anew now and then, so hostile names cannot make it grow without end.
    constexpr int ReadsPerContext = 256;
    static htmlParserCtxtPtr context = nullptr;
    static int reads = 0;
    // The read that makes the context leaves the count at 0, so the 257th call raises it to 256,
    // frees the context and makes a new one below.
    if (context && ++reads >= ReadsPerContext) {
        htmlFreeParserCtxt(context);
        context = nullptr;
    }
    if (!context) {
        context = htmlNewParserCtxt();
        reads = 0;
    }
    // Without a context the text is still read, by a parser made for this one call.
    if (!context)
        return DocPtr(htmlReadMemory(text.data(), int(text.size()), nullptr, "UTF-8", options));
    return DocPtr(
        htmlCtxtReadMemory(context, text.data(), int(text.size()), nullptr, "UTF-8", options));
}

bool named(const xmlNode *node, const char *name)
{
    return node->type == XML_ELEMENT_NODE && node->name
           && xmlStrcasecmp(node->name, reinterpret_cast<const xmlChar *>(name)) == 0;
}

// The first SPAN element in document order, found without recursion (the tree may be deep).
const xmlNode *firstSpan(const xmlDoc *doc)
{
    const xmlNode *node = doc->children;
    while (node) {
        if (named(node, "span"))
            return node;
        if (node->children && node->type == XML_ELEMENT_NODE) {
            node = node->children;
            continue;
        }
        // Climbs until a node has a next sibling. In a body holding a paragraph and then a SPAN,
        // the paragraph's last text has no sibling, so the climb stops at the paragraph and goes
        // on to the SPAN. The document itself ends the search and must be recognised before its
        // fields are read as a node's.
        while (node && !node->next) {
            node = node->parent;
            if (reinterpret_cast<const void *>(node) == reinterpret_cast<const void *>(doc))
                return nullptr;
        }
        if (node)
            node = node->next;
    }
    return nullptr;
}

QString attribute(const xmlNode *node, const char *name)
{
    // xmlGetProp hands over an allocated copy, which must be released with xmlFree once the
    // QString has its own.
    xmlChar *value = xmlGetProp(node, reinterpret_cast<const xmlChar *>(name));
    if (!value)
        return {};
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(value));
    xmlFree(value);
    return text;
}

// Adds items under the caps: text runs share MaxTextChars, emoji and breaks their own counts.
class ContentBuilder
{
public:
    void text(QString run)
    {
        if (m_chars >= ChatRichText::MaxTextChars || run.isEmpty())
            return;
        run.replace(QChar(0xA0), QLatin1Char(' '));
        // Line feeds inside a text node are white space to HTML, as to the sender's escape.
        run.replace(QLatin1Char('\n'), QLatin1Char(' '))
            .replace(QLatin1Char('\r'), QLatin1Char(' '));
        // Cuts the run to the room left: with 10 characters left, a run of 15 keeps its first 10,
        // and later runs are refused by the check above.
        run.truncate(ChatRichText::MaxTextChars - m_chars);
        m_chars += int(run.size());
        if (!m_items.isEmpty() && m_items.last().kind == ChatContentItem::Text)
            m_items.last().value += run;
        else
            m_items.append({ChatContentItem::Text, run});
    }
    void lineBreak()
    {
        // Text after a refused break is still added, so the text on both sides of it joins into
        // one item.
        if (m_breaks++ < ChatRichText::MaxLineBreaks)
            m_items.append({ChatContentItem::LineBreak, QStringLiteral("\n")});
    }
    void emoji(const QString &name)
    {
        // The empty name is tested first, so an image that is no emoji does not use up the count.
        if (!name.isEmpty() && m_emoji++ < ChatRichText::MaxEmojiItems)
            m_items.append({ChatContentItem::Emoji, name});
    }
    // Moves the list out, so the builder is finished after this call.
    ChatContent take() { return std::move(m_items); }

private:
    ChatContent m_items;
    int m_chars = 0;
    int m_breaks = 0;
    int m_emoji = 0;
};

QImage emojiImage(const QString &name)
{
    static QHash<QString, QImage> cache;
    auto it = cache.find(name);
    // Whatever imageNamed gives is kept, even an empty picture, so a name is looked up once.
    if (it == cache.end())
        it = cache.insert(name,
                          ImageCatalogue::imageNamed(name, QSize(EmojiSide, EmojiSide)).toImage());
    return it.value();
}

} // namespace

namespace ChatRichText {

QStringList currentStyleArray()
{
    return {QStringLiteral("12"),
            QStringLiteral("normal"),
            QStringLiteral("#ffffff"),
            QStringLiteral("normal")};
}

QStringList msgStyleArray()
{
    return {QStringLiteral("10"),
            QStringLiteral("normal"),
            QStringLiteral("#000000"),
            QStringLiteral("normal")};
}

QVariantMap chatStyleDict()
{
    return {{QStringLiteral("fontStyle"), QStringLiteral("normal")},
            {QStringLiteral("weight"), QStringLiteral("normal")},
            {QStringLiteral("color"), QStringLiteral("#ffffff")},
            {QStringLiteral("size"), QString::number(12)}};
}

QString chatStyleString()
{
    const QVariantMap style = chatStyleDict();
    // Opens an element that the caller must close, as textMessage does. The four values go in
    // through one arg call, which does not look for place markers inside values already inserted.
    return QStringLiteral("<SPAN style =\"FONT-STYLE: %1; COLOR: %2; FONT-SIZE: %3; "
                          "FONT-WEIGHT: %4\">")
        .arg(style.value("fontStyle").toString(),
             style.value("color").toString(),
             style.value("size").toString(),
             style.value("weight").toString());
}

Outgoing textMessage(const QList<ChatInputRun> &runs)
{
    Outgoing out;
    QString body;
    for (const ChatInputRun &run : runs) {
        if (run.isEmoji) {
            const QString path = ChatEmoji::wirePathForKey(run.text);
            out.plain += ChatEmoji::plainTextForKey(run.text);
            // An emoji without a path is sent as its escaped plain text, so the receiver sees the
            // same words as in the plain form.
            if (path.isEmpty())
                body += TransferString::getEscapeString(ChatEmoji::plainTextForKey(run.text));
            else
                body += QStringLiteral("<IMG src=\"%1\" thePath custom=\"false\">")
                            .arg(path.toHtmlEscaped());
        } else {
            QString plain = run.text;
            // Only the plain form has its line separators turned into line feeds here; the rich
            // form gets the untouched run through getEscapeString.
            plain.replace(QChar(0x2028), QLatin1Char('\n'));
            out.plain += plain;
            body += TransferString::getEscapeString(run.text);
        }
    }
    out.rich = chatStyleString() + body + QStringLiteral("</SPAN>");
    return out;
}

QString pictureMessage(const QString &smallAddress, const QString &fullAddress)
{
    // Escaping turns a quote in an address into an entity, so the address cannot end its attribute
    // early. One arg call for both keeps a percent sequence in the first address from being taken
    // as the second marker.
    return QStringLiteral("<SPAN><IMG src=\"%1\" originalsrc=\"%2\"></SPAN>")
        .arg(smallAddress.toHtmlEscaped(), fullAddress.toHtmlEscaped());
}

bool isPictureText(std::string_view rich)
{
    // A cheap test without parsing, and case-sensitive: both words must appear as pictureMessage
    // writes them. parserImageText does the real check of the structure and the addresses.
    return rich.find("IMG") != std::string_view::npos
           && rich.find("originalsrc") != std::string_view::npos;
}

ChatContent parserRichText(std::string_view rich)
{
    const DocPtr doc = parse(cleanInput(rich));
    const xmlNode *span = doc ? firstSpan(doc.get()) : nullptr;
    if (!span)
        return {};
    ContentBuilder items;
    // Only direct children of the SPAN count. Text inside a nested element is skipped with that
    // element, and an image whose path gives no emoji name adds nothing.
    for (const xmlNode *child = span->children; child; child = child->next) {
        if (child->type == XML_TEXT_NODE) {
            items.text(QString::fromUtf8(reinterpret_cast<const char *>(child->content)));
        } else if (named(child, "img")) {
            items.emoji(ChatEmoji::imageNameForPath(attribute(child, "src")));
        } else if (named(child, "br")) {
            items.lineBreak();
        }
    }
    return items.take();
}

ChatContent parserImageText(std::string_view rich)
{
    const DocPtr doc = parse(cleanInput(rich));
    const xmlNode *span = doc ? firstSpan(doc.get()) : nullptr;
    if (!span)
        return {};
    for (const xmlNode *child = span->children; child; child = child->next) {
        if (!named(child, "img"))
            continue;
        const QString small = attribute(child, "src");
        const QString full = attribute(child, "originalsrc");
        // An image lacking either address, such as an emoji written by textMessage, is passed over
        // and the search goes on.
        if (small.isEmpty() || full.isEmpty())
            continue;
        // The first element with both addresses is the picture; one that is not on the web
        // shows nothing.
        if (!isWebAddress(small) || !isWebAddress(full))
            return {};
        return {{ChatContentItem::Picture, small}, {ChatContentItem::Picture, full}};
    }
    return {};
}

ChatContent plainContent(const QString &plain)
{
    ContentBuilder items;
    // Bounds the work before the split. The prefix is long enough because each character kept is
    // either text or a break, and the two caps together allow no more than this.
    QString text = plain.left(MaxTextChars + MaxLineBreaks);
    text.remove(QChar(0));
    text.replace(QChar(0x2028), QLatin1Char('\n'));
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            items.lineBreak();
        // An empty line adds no text item but keeps its break: "a", an empty line and "b" give
        // text, two breaks, text.
        items.text(lines[i]);
    }
    return items.take();
}

bool isWebAddress(const QString &address)
{
    if (address.size() > 2048)
        return false;
    // Strict mode refuses malformed addresses instead of repairing them. The host test also turns
    // away an address with a web scheme but no server name.
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
           && !url.host().isEmpty();
}

QColor getColor(const QString &entry)
{
    QString hex = entry;
    hex.remove(QLatin1Char('#'));
    // Reads the two hex digits at index * 2, so "#ff8000" gives 255, 128 and 0. A pair that is
    // missing or not a number counts as 0.
    const auto part = [&hex](int index) {
        bool ok = false;
        const int value = hex.mid(index * 2, 2).toInt(&ok, 16);
        return ok ? value : 0;
    };
    return QColor(part(0), part(1), part(2));
}

void fillDocument(QTextDocument &doc, const ChatContent &items, const QStringList &style)
{
    doc.clear();
    doc.setDocumentMargin(0);
    QTextOption option = doc.defaultTextOption();
    option.setWrapMode(QTextOption::WrapAnywhere);
    // A bubble reads left to right whatever its first letters are; each run of the sender's
    // text is isolated, so direction marks and overrides in it reach no further than the run.
    option.setTextDirection(Qt::LeftToRight);
    doc.setDefaultTextOption(option);
    static const QFont font = SystemFont::fontNamed(QStringLiteral("PingFang SC"), 12);
    doc.setDefaultFont(font);

    QTextCharFormat format;
    if (!style.isEmpty()) {
        format.setFont(font);
        QColor colour(Qt::black);
        // The first entry with a # gives the colour, black if there is none; msgStyleArray gives
        // black and currentStyleArray white. The other entries are not read: the font stays the
        // fixed one above. An empty style leaves the format to the document's defaults.
        for (const QString &entry : style) {
            if (entry.contains(QLatin1Char('#'))) {
                colour = getColor(entry);
                break;
            }
        }
        format.setForeground(colour);
    }
    QTextCursor cursor(&doc);
    for (const ChatContentItem &item : items) {
        switch (item.kind) {
        case ChatContentItem::Text:
            // The two isolate characters take up positions in the document, so a text of 2
            // characters fills 4 and cursor positions do not match offsets in the item.
            cursor.insertText(QChar(0x2068) + item.value + QChar(0x2069), format);
            break;
        case ChatContentItem::LineBreak:
            // A line separator breaks the line inside the same paragraph, so the whole message
            // stays one text block.
            cursor.insertText(QString(QChar::LineSeparator), format);
            break;
        case ChatContentItem::Emoji: {
            // Tested before emojiImage, so a refused name adds neither a resource nor a cache
            // entry.
            if (!ChatEmoji::isEmojiImage(item.value))
                break;
            const QUrl url(QStringLiteral("emoji:") + item.value);
            doc.addResource(QTextDocument::ImageResource, url, emojiImage(item.value));
            QTextImageFormat image;
            // The name must match the address the resource was added under, since the document
            // finds the image by it.
            image.setName(url.toString());
            image.setWidth(EmojiSide);
            image.setHeight(EmojiSide);
            cursor.insertImage(image);
            break;
        }
        case ChatContentItem::Picture:
            break; // pictures are drawn by their cell, never inside the text
        }
    }
}

} // namespace ChatRichText
