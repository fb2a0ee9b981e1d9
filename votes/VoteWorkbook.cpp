/*
 * Turns the shared column layout into header texts and an example paper, and the results of an
 * import into readable lines. The functions keep no state between calls; each builds its result
 * from its argument, the layout constants or literals. Header texts and the error format go
 * through Localized::string, while the format notice is returned as written.
 */
#include "votes/VoteWorkbook.h"

#include "platform/Localized.h"

#include <algorithm>

namespace VoteWorkbook {

QStringList headerTexts()
{
    QStringList texts;
    // The order must match the column constants: these four fill columns 0 to 3, then option k
    // lands in column 3 + k, so option 8 is index 11.
    for (const char *key : {"题目类型", "题干", "答案", "题分"})
        texts.append(Localized::string(QString::fromUtf8(key)));
    const QString option = Localized::string(QStringLiteral("选项"));
    for (int k = 1; k <= OptionColumns; ++k)
        texts.append(option + QString::number(k));
    return texts;
}

bool exportsQuestion(const VoteQaModel &question)
{
    return question.type == VoteQaModel::TextOptions && question.qInfoBean.quesImgUrlList.isEmpty()
           && question.qInfoBean.quesImagePath.isEmpty();
}

QStringList importErrorLines(const QMap<QString, QString> &errors)
{
    // The map sorts its keys as text, which puts "10" before "2", so the numeric value is sorted
    // on instead. A key that is no number counts as 0 and comes first.
    QList<std::pair<qlonglong, QString>> ordered;
    for (auto it = errors.begin(); it != errors.end(); ++it)
        ordered.append({it.key().toLongLong(), it.key()});
    std::stable_sort(ordered.begin(), ordered.end(), [](const auto &a, const auto &b) {
        return a.first < b.first;
    });
    const QString format = Localized::string(QStringLiteral("第%@题：%@"));
    QStringList lines;
    for (const auto &[number, key] : ordered) {
        QString line = format;
        // The format's two places in order: the question number, then its message.
        const qsizetype first = line.indexOf(QLatin1String("%@"));
        if (first >= 0)
            line.replace(first, 2, key);
        // The search resumes behind the inserted key, so a "%@" within the key is not taken for
        // the message's place.
        const qsizetype second
            = line.indexOf(QLatin1String("%@"), first < 0 ? 0 : first + key.size());
        if (second >= 0)
            line.replace(second, 2, errors.value(key));
        lines.append(line);
    }
    return lines;
}

VotePageModel templatePaper()
{
    struct Example
    {
        const char *stem;
        int32_t score;
        bool multi;
        QStringList options;
        QList<int> right;
    };
    const Example examples[] = {
        {"1 + 1 = ?", 5, false, {"1", "2", "3", "4"}, {1}},
        {"下列哪些是质数？", 10, true, {"2", "4", "5", "9"}, {0, 2}},
    };
    VotePageModel page;
    for (const Example &e : examples) {
        auto qa = std::make_shared<VoteQaModel>();
        qa->qInfoBean.quesText = QString::fromUtf8(e.stem);
        qa->score = e.score;
        qa->isMultiSelect = e.multi;
        // A new model already holds text options, which would otherwise precede the example's.
        qa->textAnsList.clear();
        for (const QString &text : e.options) {
            qa->addTextAns();
            qa->textAnsList.last().ansText = text;
        }
        // Indexes count from 0: {0, 2} marks "2" and "5".
        for (int k : e.right)
            qa->textAnsList[k].selected = true;
        page.totalScore += qa->score;
        page.qaList.append(qa);
    }
    return page;
}

QString importFormatNotice()
{
    // The text limit is the editor's and the service's (VoteEditRules::MaxTextUnits).
    return QStringList{QStringLiteral("1.多选题多个答案之间要用英文逗号隔开；"),
                       QStringLiteral("2.题干和选项的文字内容不超过200个字符； "),
                       QStringLiteral("3.每份试卷最多20道题目，超出部分不导入；"),
                       QStringLiteral("4.题目类型必须是【单选题】或【多选题】； "),
                       QStringLiteral("5.不支持图片导入；"),
                       QStringLiteral("6.只读取第一个工作表")}
        .join(QLatin1Char('\n'));
}

} // namespace VoteWorkbook
