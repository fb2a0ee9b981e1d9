#pragma once

#include "OrvandaleVersion.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <algorithm>

// Reads the program's own sources (every .cpp and .h of the source tree outside build folders,
// tests, fuzzers and test helpers) for the string literals handed to a function or kept in a
// table, so tests can check that every picture name and string key the code asks for exists.
namespace SourceLiterals {

struct SourceFile
{
    QString path; // relative to the source tree
    QString code; // with comments blanked
};

// The text with comments replaced by spaces; string and character literals stay as they are.
inline QString withoutComments(const QString &text)
{
    QString out = text;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        const QChar c = text[i];
        if (c == u'"' || c == u'\'') {
            qsizetype j = i + 1;
            while (j < n && text[j] != c && text[j] != u'\n')
                j += text[j] == u'\\' ? 2 : 1;
            i = j + 1;
        } else if (c == u'/' && i + 1 < n && text[i + 1] == u'/') {
            while (i < n && text[i] != u'\n')
                out[i++] = u' ';
        } else if (c == u'/' && i + 1 < n && text[i + 1] == u'*') {
            const qsizetype end = text.indexOf(QStringLiteral("*/"), i + 2);
            const qsizetype stop = end < 0 ? n : end + 2;
            for (; i < stop; ++i) {
                if (text[i] != u'\n')
                    out[i] = u' ';
            }
        } else {
            ++i;
        }
    }
    return out;
}

inline const QList<SourceFile> &programSources()
{
    static const QList<SourceFile> files = [] {
        QList<SourceFile> list;
        const QDir root(QStringLiteral(ORVANDALE_SOURCE_DIR));
        QDirIterator it(root.path(),
                        {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                        QDir::Files,
                        QDirIterator::Subdirectories);
        static const QRegularExpression skipped(
            QStringLiteral("(^|/)(build[^/]*|tests|fuzz|testing|testsupport|\\.git)/"));
        while (it.hasNext()) {
            const QString path = root.relativeFilePath(it.next());
            if (skipped.match(path).hasMatch())
                continue;
            QFile file(root.filePath(path));
            if (!file.open(QIODevice::ReadOnly))
                continue;
            list.append({path, withoutComments(QString::fromUtf8(file.readAll()))});
        }
        return list;
    }();
    return files;
}

// The end of the bracketed text that opens at code[open] ('(' or '{'), skipping literals.
inline qsizetype closingOf(const QString &code, qsizetype open)
{
    const QChar opening = code[open];
    const QChar closing = opening == u'(' ? u')' : u'}';
    int depth = 0;
    for (qsizetype i = open; i < code.size(); ++i) {
        const QChar c = code[i];
        if (c == u'"' || c == u'\'') {
            qsizetype j = i + 1;
            while (j < code.size() && code[j] != c && code[j] != u'\n')
                j += code[j] == u'\\' ? 2 : 1;
            i = j;
        } else if (c == opening) {
            ++depth;
        } else if (c == closing && --depth == 0) {
            return i;
        }
    }
    return code.size();
}

struct Literal
{
    qsizetype at;   // offset of the opening quote
    QString text;   // between the quotes, as written
    bool formatted; // followed by .arg(): a pattern, not a name
};

// The string literals of a piece of code; character literals and raw strings are stepped over.
inline QList<Literal> literalsOf(const QString &code)
{
    QList<Literal> found;
    const qsizetype n = code.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = code[i];
        if (c == u'\'') {
            qsizetype j = i + 1;
            while (j < n && code[j] != u'\'' && code[j] != u'\n')
                j += code[j] == u'\\' ? 2 : 1;
            i = j;
        } else if (c == u'"' && i > 0 && code[i - 1] == u'R') {
            const qsizetype paren = code.indexOf(u'(', i);
            const QString close
                = QLatin1Char(')') + code.mid(i + 1, paren - i - 1) + QLatin1Char('"');
            const qsizetype end = code.indexOf(close, paren);
            i = end < 0 ? n : end + close.size() - 1;
        } else if (c == u'"') {
            qsizetype j = i + 1;
            while (j < n && code[j] != u'"' && code[j] != u'\n')
                j += code[j] == u'\\' ? 2 : 1;
            static const QRegularExpression arg(QStringLiteral("^\\)?\\.arg\\("));
            const bool formatted = arg.match(code.mid(j + 1, 8)).hasMatch();
            found.append({i, code.mid(i + 1, j - i - 1), formatted});
            i = j;
        }
    }
    return found;
}

// The literals of a piece of code that name something (not patterns formatted with .arg()).
inline QStringList literalsIn(const QString &code)
{
    QStringList names;
    for (const Literal &literal : literalsOf(code)) {
        if (!literal.formatted)
            names.append(literal.text);
    }
    return names;
}

struct Use
{
    QString literal;
    QString where; // file:line
};

inline QString lineOf(const SourceFile &file, qsizetype offset)
{
    return file.path + QLatin1Char(':') + QString::number(file.code.left(offset).count(u'\n') + 1);
}

// The literals of code[from, to) that stand for a whole value: not a piece of a "+" chain, not
// the argument of another call (a search, a format), except the string wrappers.
inline QStringList wholeLiteralsIn(const QString &code, qsizetype from, qsizetype to)
{
    static const QStringList wrappers{"QStringLiteral", "QLatin1String", "QString", "fromUtf8"};
    static const QRegularExpression nameBefore(QStringLiteral("([A-Za-z0-9_]+)\\s*$"));
    const auto skipSpaceBack = [&code](qsizetype i) {
        while (i > 0 && code[i - 1].isSpace())
            --i;
        return i;
    };
    const auto skipSpace = [&code](qsizetype i) {
        while (i < code.size() && code[i].isSpace())
            ++i;
        return i;
    };
    QStringList names;
    const QString piece = code.mid(from, to - from);
    for (const Literal &literal : literalsOf(piece)) {
        if (literal.formatted)
            continue;
        // The innermost bracket around the literal within the piece.
        QList<qsizetype> open;
        for (qsizetype i = 0; i < literal.at; ++i) {
            const QChar c = piece[i];
            if (c == u'"' || c == u'\'') {
                qsizetype j = i + 1;
                while (j < piece.size() && piece[j] != c && piece[j] != u'\n')
                    j += piece[j] == u'\\' ? 2 : 1;
                i = j;
            } else if (c == u'(') {
                open.append(i);
            } else if (c == u')' && !open.isEmpty()) {
                open.removeLast();
            }
        }
        // Unwrap the string wrappers and plain groups around the literal; inside any other call
        // it is that call's argument (a search, a format), not a value of its own.
        qsizetype begin = from + literal.at;
        qsizetype end = begin + literal.text.size() + 2;
        bool inCall = false;
        while (!open.isEmpty()) {
            const qsizetype bracket = open.takeLast();
            const QRegularExpressionMatch name = nameBefore.match(piece.left(bracket));
            const bool plainGroup = !name.hasMatch() || name.captured(1) == QLatin1String("return");
            if (!plainGroup && !wrappers.contains(name.captured(1))) {
                inCall = true;
                break;
            }
            begin = plainGroup ? from + bracket : from + name.capturedStart(1);
            end = closingOf(code, from + bracket) + 1;
        }
        if (inCall)
            continue;
        const qsizetype before = skipSpaceBack(begin);
        const qsizetype after = skipSpace(end);
        if ((before > 0 && code[before - 1] == u'+')
            || (after < code.size() && code[after] == u'+'))
            continue;
        names.append(literal.text);
    }
    return names;
}

// The arguments of the call whose parentheses are code[open] and code[close].
inline QStringList argumentsBetween(const QString &code, qsizetype open, qsizetype close)
{
    QStringList arguments;
    qsizetype start = open + 1;
    for (qsizetype i = open + 1; i < close; ++i) {
        const QChar c = code[i];
        if (c == u'(' || c == u'{')
            i = closingOf(code, i);
        else if (c == u'"' || c == u'\'') {
            qsizetype j = i + 1;
            while (j < close && code[j] != c && code[j] != u'\n')
                j += code[j] == u'\\' ? 2 : 1;
            i = j;
        } else if (c == u',') {
            arguments.append(code.mid(start, i - start).trimmed());
            start = i + 1;
        }
    }
    arguments.append(code.mid(start, close - start).trimmed());
    return arguments;
}

// Every literal handed to a call of the named functions: written in the call, or given to a
// variable shortly before the call that hands the variable over.
inline QList<Use> argumentsOf(const QStringList &functions)
{
    const QRegularExpression call(
        QStringLiteral("(?<![A-Za-z0-9_])(%1)\\s*\\(").arg(functions.join(QLatin1Char('|'))));
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    // How far before a call a variable it hands over is looked for.
    constexpr qsizetype Reach = 2000;
    QList<Use> uses;
    for (const SourceFile &file : programSources()) {
        for (auto it = call.globalMatch(file.code); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            const qsizetype open = m.capturedEnd() - 1;
            const qsizetype close = closingOf(file.code, open);
            const QString where = lineOf(file, m.capturedStart());
            for (const QString &literal : wholeLiteralsIn(file.code, open + 1, close))
                uses.append({literal, where});
            for (const QString &argument : argumentsBetween(file.code, open, close)) {
                if (!identifier.match(argument).hasMatch())
                    continue;
                const qsizetype from = std::max<qsizetype>(0, m.capturedStart() - Reach);
                const QRegularExpression assignment(
                    QStringLiteral("(?<![A-Za-z0-9_.>])%1\\s*=(?!=)").arg(argument));
                const QString before = file.code.mid(from, m.capturedStart() - from);
                for (auto a = assignment.globalMatch(before); a.hasNext();) {
                    const qsizetype valueStart = from + a.next().capturedEnd();
                    qsizetype valueEnd = valueStart;
                    while (valueEnd < m.capturedStart() && file.code[valueEnd] != u';') {
                        const QChar c = file.code[valueEnd];
                        if (c == u'(' || c == u'{')
                            valueEnd = closingOf(file.code, valueEnd);
                        else if (c == u'"') {
                            qsizetype j = valueEnd + 1;
                            while (file.code[j] != u'"' && file.code[j] != u'\n')
                                j += file.code[j] == u'\\' ? 2 : 1;
                            valueEnd = j;
                        }
                        ++valueEnd;
                    }
                    for (const QString &literal : wholeLiteralsIn(file.code, valueStart, valueEnd))
                        uses.append({literal, where});
                }
            }
        }
    }
    return uses;
}

// Every pattern (a literal formatted with .arg()) written in a call of the named functions: the
// names the code builds from a number or a word when it asks.
inline QList<Use> patternsHandedTo(const QStringList &functions)
{
    const QRegularExpression call(
        QStringLiteral("(?<![A-Za-z0-9_])(%1)\\s*\\(").arg(functions.join(QLatin1Char('|'))));
    QList<Use> uses;
    for (const SourceFile &file : programSources()) {
        for (auto it = call.globalMatch(file.code); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            const qsizetype open = m.capturedEnd() - 1;
            const qsizetype close = closingOf(file.code, open);
            for (const Literal &literal : literalsOf(file.code.mid(open + 1, close - open - 1))) {
                if (literal.formatted)
                    uses.append({literal.text, lineOf(file, m.capturedStart())});
            }
        }
    }
    return uses;
}

// Every literal of the body of the function defined under the given name in the given file.
inline QList<Use> bodyOf(const QString &path, const QString &function)
{
    QList<Use> uses;
    for (const SourceFile &file : programSources()) {
        if (file.path != path)
            continue;
        const qsizetype at = file.code.indexOf(function);
        const qsizetype open = at < 0 ? -1 : file.code.indexOf(u'{', at);
        if (open < 0)
            continue;
        const qsizetype close = closingOf(file.code, open);
        for (const QString &literal : literalsIn(file.code.mid(open, close - open)))
            uses.append({literal, lineOf(file, at)});
    }
    return uses;
}

// Every literal of the program that ends with one of the suffixes and has more before it.
inline QList<Use> literalsEndingWith(const QStringList &suffixes)
{
    QList<Use> uses;
    for (const SourceFile &file : programSources()) {
        for (const Literal &literal : literalsOf(file.code)) {
            if (literal.formatted)
                continue;
            for (const QString &suffix : suffixes) {
                if (literal.text.endsWith(suffix) && literal.text.size() > suffix.size())
                    uses.append({literal.text, lineOf(file, literal.at)});
            }
        }
    }
    return uses;
}

} // namespace SourceLiterals
