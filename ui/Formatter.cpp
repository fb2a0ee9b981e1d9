/*
 * Rebuilds each edit for isPartialStringValid() from what QValidator hands over, a new text and a
 * caret. validate() takes the earlier text and selection from m_text and m_selection, and infers
 * the replaced range when they don't explain the new text. With a field attached, its signals
 * refresh that state through followField(); without one, validate() stores the outcome of an
 * accepted or replaced edit itself.
 */
#include "ui/Formatter.h"

#include <QLineEdit>

#include <algorithm>

namespace {

// The selection an edit replaced, worked out from the texts alone: the longest common start,
// no further than the caret, with the rest of the old text matching the rest of the new one.
TextRange inferReplacedRange(const QString &before, const QString &after, qsizetype caret)
{
    // What follows the caret is taken as untouched, so its length tells where the replaced range
    // ended: "hello" to "hXo" with the caret at 2 gives 5 - (3 - 2) = 4, and with a common start
    // of 1 the range is {1, 3}.
    const qsizetype end = before.size() - (after.size() - caret); // end of the replaced range
    qsizetype prefix = 0;
    const qsizetype limit = qMin(before.size(), after.size());
    while (prefix < limit && before[prefix] == after[prefix])
        ++prefix;
    // Capped at end for repeated letters: "aa" to "aaa" with the caret at 2 has a common start of
    // 2 but an end of 1, so this is an insertion at 1.
    qsizetype location = std::min({prefix, caret, qMax<qsizetype>(0, end)});
    location = qMax<qsizetype>(0, location);
    return TextRange{location, qMax<qsizetype>(0, end - location)};
}

// A backspace without a selection fails here, as it leaves the caret before the remembered
// location; inferReplacedRange() then finds the removed character.
bool consistent(const QString &before,
                const TextRange &selection,
                const QString &after,
                qsizetype caret)
{
    const qsizetype tail = selection.location + selection.length;
    if (selection.location < 0 || tail > before.size() || caret < selection.location
        || caret > after.size())
        return false;
    return QStringView(after).left(selection.location)
               == QStringView(before).left(selection.location)
           && QStringView(after).mid(caret) == QStringView(before).mid(tail);
}

} // namespace

Formatter::Formatter(QObject *parent)
    : QValidator(parent)
{}

void Formatter::attachTo(QLineEdit *field)
{
    if (!field)
        return;
    // Also keeps a second call with the same field from doubling the connections.
    if (m_field)
        disconnect(m_field, nullptr, this, nullptr);
    m_field = field;
    field->setValidator(this);
    followField();
    // The field reports these after each edit, so at the next edit they hold its state before it.
    connect(field, &QLineEdit::textChanged, this, &Formatter::followField);
    connect(field, &QLineEdit::cursorPositionChanged, this, &Formatter::followField);
    connect(field, &QLineEdit::selectionChanged, this, &Formatter::followField);
}

void Formatter::followField()
{
    if (!m_field)
        return;
    TextRange selection{m_field->cursorPosition(), 0};
    if (m_field->hasSelectedText())
        selection = TextRange{m_field->selectionStart(), m_field->selectedText().size()};
    remember(m_field->text(), selection);
}

void Formatter::remember(const QString &text, const TextRange &selection) const
{
    m_text = text;
    m_selection = selection;
}

QString Formatter::stringForObjectValue(const QVariant &value) const
{
    if (value.metaType() == QMetaType::fromType<QString>())
        return value.toString();
    return QString();
}

bool Formatter::getObjectValue(QVariant *value, const QString &string, QString *) const
{
    if (value)
        *value = string;
    return true;
}

bool Formatter::isPartialStringValid(
    QString *partialString, TextRange *, const QString &, const TextRange &, QString *error)
{
    QString replacement;
    const bool valid = isPartialStringValid(*partialString, &replacement, error);
    // Tests for null, not empty: an empty but non-null replacement clears the text.
    if (!valid && !replacement.isNull())
        *partialString = replacement;
    return valid;
}

bool Formatter::isPartialStringValid(const QString &, QString *, QString *)
{
    return true;
}

QValidator::State Formatter::validate(QString &input, int &pos) const
{
    const QString before = m_text;
    TextRange replaced = m_selection;
    if (!consistent(before, replaced, input, pos))
        replaced = inferReplacedRange(before, input, pos);

    QString proposed = input;
    TextRange proposedSelection{pos, 0};
    QString error;
    // Judging may update the formatter's own state (the decimal point of the number formatter).
    auto *self = const_cast<Formatter *>(this);
    if (self->isPartialStringValid(&proposed, &proposedSelection, before, replaced, &error)) {
        if (!m_field)
            remember(input, TextRange{pos, 0});
        return Acceptable;
    }
    // A false answer with the text unchanged is a refusal, even if the selection was altered.
    if (proposed == input)
        return Invalid;
    input = proposed;
    // The shorter form leaves the selection alone, so after a shorter replacement the caret could
    // lie past the end.
    pos = int(qBound<qsizetype>(0, proposedSelection.location, proposed.size()));
    if (!m_field)
        remember(input, TextRange{pos, 0});
    return Acceptable;
}
