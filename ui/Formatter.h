#pragma once

#include "ui/TextRange.h"

#include <QPointer>
#include <QString>
#include <QValidator>
#include <QVariant>

class QLineEdit;

// Checks what the user types into a field, edit by edit. An edit is the text before it with its
// selection and the proposed text with its selection; the formatter accepts it, refuses it (the
// field keeps its text) or puts a replacement text and selection in its place.
//
// As a QValidator it judges the edits of a line edit: attachTo() follows the field's text and
// selection so that each edit is seen with the selection it replaced.
class Formatter : public QValidator
{
    Q_OBJECT
public:
    explicit Formatter(QObject *parent = nullptr);

    // Makes the formatter the field's validator and follows the field's text and selection.
    void attachTo(QLineEdit *field);

    // The text for a value: a copy of a string, nothing for anything else.
    virtual QString stringForObjectValue(const QVariant &value) const;
    // The value for a text: a copy of it. Always succeeds.
    virtual bool getObjectValue(QVariant *value, const QString &string, QString *error) const;

    // The whole edit. Answers true to accept the proposed text as it is. Answers false to refuse
    // it, or, after replacing *partialString and *proposedSelRange, to have the field take the
    // replacement. By default asks the shorter form below.
    virtual bool isPartialStringValid(QString *partialString,
                                      TextRange *proposedSelRange,
                                      const QString &origString,
                                      const TextRange &origSelRange,
                                      QString *error);
    // Only the proposed text; accepts everything by default.
    virtual bool
    isPartialStringValid(const QString &partialString, QString *newString, QString *error);

    State validate(QString &input, int &pos) const override;

private:
    void remember(const QString &text, const TextRange &selection) const;
    void followField();

    QPointer<QLineEdit> m_field;
    // The field's text and selection before the edit being judged.
    mutable QString m_text;
    mutable TextRange m_selection;
};
