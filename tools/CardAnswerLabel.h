#pragma once

#include <QColor>
#include <QLabel>

// A one-line label of an answer card: a caption (正确答案, 我的答案) followed by the answer in its
// own colour a little apart, both in the system font of size 12. text() is the plain text of both;
// the answer is drawn as plain text whatever it holds.
class CardAnswerLabel : public QLabel
{
public:
    explicit CardAnswerLabel(QWidget *parent = nullptr);

    void setCaptionAndAnswer(const QString &caption, const QString &answer, const QColor &colour);
    QString caption() const { return m_caption; }
    QString answer() const { return m_answer; }
    QColor answerColour() const { return m_answerColour; }
    // The width both parts take on one line, the space between them included.
    int textWidth() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_caption;
    QString m_answer;
    QColor m_answerColour;
};
