/*
 * Works out what the paper editor may accept and how it shows it, without touching a widget. Small
 * tests for blank text and present pictures feed the larger ones, which decide whether a question
 * can be committed and which option still lacks content. The score, time and total functions turn
 * field text into values and values into labels. The grid and cell functions are plain arithmetic
 * on sizes, and the wheels keep four digits as their only state. The paper functions change a
 * question list and its total score together, so the two stay in step.
 */
#include "votes/VoteEditRules.h"

#include "platform/Localized.h"
#include "ui/Geometry.h"

#include <algorithm>
#include <cmath>

namespace VoteEditRules {

QString cutToUnits(const QString &text, int maxUnits)
{
    if (text.size() <= maxUnits)
        return text;
    // A negative limit counts as 0 and gives empty text. The text is longer than cut here, so
    // text.at(cut) exists. With a limit of 200 and a pair in units 199 and 200, the cut moves back
    // to 199.
    qsizetype cut = std::max(maxUnits, 0);
    if (cut > 0 && text.at(cut - 1).isHighSurrogate() && text.at(cut).isLowSurrogate())
        --cut;
    return text.left(cut);
}

bool isBlank(const QString &text)
{
    for (const QChar c : text) {
        if (c != u' ' && c != u'\t')
            return false;
    }
    return true;
}

bool hasPicture(const QString &localPath, const QStringList &addresses)
{
    // One address alone is not enough; only the number of addresses is tested, not what they hold.
    return !localPath.isEmpty() || addresses.size() >= 2;
}

bool hasStem(const VoteQuesInfoBean &stem)
{
    return !isBlank(stem.quesText) || hasPicture(stem.quesImagePath, stem.quesImgUrlList);
}

bool canCommit(const VoteQaModel &question)
{
    if (!hasStem(question.qInfoBean))
        return false;
    const auto &options = question.answers();
    const auto marked = std::count_if(
        options.begin(), options.end(), [](const auto &option) { return option.selected; });
    // Only the lower bound is tested here; markOption clears the other marks when it marks a
    // single choice. Options without content do not matter to this test: firstEmptyOption finds
    // those.
    return marked >= (question.isMultiSelect ? 2 : 1);
}

std::optional<qsizetype> firstEmptyOption(const VoteQaModel &question)
{
    const auto &options = question.answers();
    for (qsizetype i = 0; i < options.size(); ++i) {
        const VoteAnsInfoBean &option = options.at(i);
        // The option's own type decides which content is looked at.
        const bool empty = option.type == VoteAnsInfoBean::TextType
                               ? isBlank(option.ansText)
                               : !hasPicture(option.ansImagePath, option.ansImgUrlList);
        if (empty)
            return i;
    }
    return std::nullopt;
}

int32_t scoreFromText(const QString &text)
{
    int64_t value = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            break;
        // Capping inside the loop keeps a long run of digits from overflowing and does not change
        // the result: "1050" goes 1, 10, 100, 100.
        value = std::min<int64_t>(value * 10 + (c.unicode() - u'0'), MaxScore);
    }
    return int32_t(value);
}

bool markOption(QList<VoteAnsInfoBean> &options, qsizetype index, bool multiSelect)
{
    if (index < 0 || index >= options.size())
        return false;
    if (multiSelect) {
        options[index].selected = !options[index].selected;
        return true;
    }
    if (options.at(index).selected)
        return false;
    // Every flag is rewritten, so an earlier mark goes in the same pass that sets the new one.
    for (qsizetype i = 0; i < options.size(); ++i)
        options[i].selected = i == index;
    return true;
}

QString answerTimeText(double ansTime)
{
    const QString label = Localized::string(QStringLiteral("答题时间："));
    // Written as a negated comparison because NaN fails every comparison; ansTime <= 0 would let
    // it through to the integer conversion.
    if (!(ansTime > 0))
        return label + Localized::string(QStringLiteral("不限"));
    // A time from the service may be anything; whole seconds stay within 64 bits.
    const auto seconds = int64_t(std::min(ansTime, 1e15));
    // Two digits are a minimum and minutes do not roll over into hours: 125 seconds give 02:05,
    // and 6,000 give 100:00.
    return label
           + QStringLiteral("%1:%2")
                 .arg(seconds / 60, 2, 10, QLatin1Char('0'))
                 .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString totalScoreText(int64_t totalScore)
{
    return Localized::string(QStringLiteral("试卷总分：")) + QString::number(totalScore)
           + Localized::string(QStringLiteral("分"));
}

int AnswerTimeWheels::digitCount(Wheel wheel)
{
    return wheel == TenSeconds ? 6 : 10;
}

void AnswerTimeWheels::up(Wheel wheel)
{
    m_digits[wheel] = (m_digits[wheel] + 1) % digitCount(wheel);
}

void AnswerTimeWheels::down(Wheel wheel)
{
    // Adding digitCount - 1 steps back without going below zero, since % keeps a negative sign in
    // C++: from 0 a ten-digit wheel goes to 9, and the tens of seconds go to 5.
    m_digits[wheel] = (m_digits[wheel] + digitCount(wheel) - 1) % digitCount(wheel);
}

int64_t AnswerTimeWheels::seconds() const
{
    // The highest setting is 9 * 600 + 9 * 60 + 5 * 10 + 9 = 5,999; the opening digits give 300.
    return m_digits[TenMinutes] * 600 + m_digits[Minutes] * 60 + m_digits[TenSeconds] * 10
           + m_digits[Seconds];
}

PictureGridLayout PictureGridLayout::layoutFor(qsizetype count, int width, int scrollHeight)
{
    PictureGridLayout layout;
    count = std::max<qsizetype>(count, 0);
    // Five gaps surround four cells. A width of 498 leaves 50 pixels, so each gap is 10, and cell
    // 5 (second row, second column) lies at x = 132, y = 152.
    const int gap = std::max(0, (width - PerRow * CellWidth) / (PerRow + 1));
    // Rounds up, so a part-filled row counts as a whole one: 5 cells take 2 rows, 304 high.
    const auto rows = int((count + PerRow - 1) / PerRow);
    layout.contentHeight = std::max(rows * CellHeight, scrollHeight);
    layout.cells.reserve(count);
    for (qsizetype i = 0; i < count; ++i) {
        const int x = int(i % PerRow) * (CellWidth + gap) + gap;
        const int y = int(i / PerRow) * CellHeight;
        layout.cells.append(QRect(x, y, CellWidth, CellHeight));
    }
    return layout;
}

namespace PictureCell {
namespace {
QRect inCell(qreal x, qreal y, qreal w, qreal h)
{
    // y is measured upwards from the cell's bottom edge, so the flip needs the cell's height: the
    // add tile, at 46 and 100 high, ends up 152 - 46 - 100 = 6 from the top.
    return Geometry::fromBottomLeftRect(QRectF(x, y, w, h), PictureGridLayout::CellHeight);
}
} // namespace

QRect addTile()
{
    return inCell(6, 46, 100, 100);
}
QRect deletePicture()
{
    // Ends at x = 112, the cell's right edge, and overlaps the picture's top right corner.
    return inCell(100, 140, 12, 12);
}
QRect correctMark()
{
    // This mark, the letter and the delete button are each 30 wide and stand side by side from x =
    // 6 to 96.
    return inCell(6, 6, 30, 30);
}
QRect letter()
{
    return inCell(36, 6, 30, 30);
}
QRect deleteOption()
{
    return inCell(66, 6, 30, 30);
}
} // namespace PictureCell

namespace PaperEdit {

qsizetype applyEdit(VotePageModel &page,
                    const std::shared_ptr<VoteQaModel> &original,
                    const std::shared_ptr<VoteQaModel> &edited,
                    const VoteTextMeasurer &measure)
{
    // Shared pointers compare by address, so an equal copy of the question is not found.
    const qsizetype found = original ? page.qaList.indexOf(original) : -1;
    const qsizetype row = found >= 0 ? found : page.qaList.size();
    edited->cellHeight = edited->calculateQaCellHeight(row, measure);
    if (found >= 0) {
        // Needs the score the question had before editing, so edited must be a separate object:
        // with one object in both roles the two changes would cancel out. With a total of 30,
        // replacing a 5 by an 8 gives 33.
        page.totalScore -= original->score;
        page.qaList[row] = edited;
    } else {
        page.qaList.append(edited);
    }
    page.totalScore += edited->score;
    return row;
}

bool removeQuestion(VotePageModel &page, const std::shared_ptr<VoteQaModel> &question)
{
    const qsizetype index = page.qaList.indexOf(question);
    if (index < 0)
        return false;
    page.qaList.removeAt(index);
    page.totalScore -= question->score;
    return true;
}

} // namespace PaperEdit

} // namespace VoteEditRules
