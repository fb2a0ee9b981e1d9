#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QMetaType>
#include <QString>

#include <optional>

class QTextDocument;

// Text in runs, each with its own colour, font and link: what titles with a coloured part and
// labels with links are made of. Runs are plain text; nothing in them is read as markup.
class AttributedString
{
public:
    struct Run
    {
        QString text;
        std::optional<QColor> color;
        std::optional<QFont> font;
        // The link value of the run (a URL or any text); empty for no link.
        QString link;
    };

    AttributedString() = default;
    explicit AttributedString(const QString &text);

    AttributedString &append(const Run &run);
    AttributedString &append(const QString &text,
                             std::optional<QColor> color = std::nullopt,
                             std::optional<QFont> font = std::nullopt);
    AttributedString &appendLink(const QString &text, const QString &link);

    const QList<Run> &runs() const { return m_runs; }
    QString string() const;
    qsizetype length() const;
    bool isEmpty() const { return length() == 0; }

    // Writes the runs into a document whose other text is gone; runs without a font take
    // defaultFont, runs without a colour keep the document's default colour.
    void writeTo(QTextDocument *document, const QFont &defaultFont) const;
    // Rich text for a label, every run's text escaped.
    QString toHtml(const QFont &defaultFont) const;
    // The width the text takes on one line.
    qreal width(const QFont &defaultFont) const;

    bool operator==(const AttributedString &other) const;

private:
    QList<Run> m_runs;
};

Q_DECLARE_METATYPE(AttributedString)
