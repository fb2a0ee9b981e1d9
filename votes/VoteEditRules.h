#pragma once

#include "votes/VoteModels.h"

#include <QList>
#include <QRect>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

// The rules of the teacher's paper editing, kept apart from the windows that apply them: text
// limits, when a question may be committed, the score field, marking options, the answer-time
// wheels, the picture option grid and the paper's running total. No widgets.
namespace VoteEditRules {

// Titles, stems and option texts hold at most this many UTF-16 units (the service holds them to
// the same limit; the import reports a longer text).
constexpr int MaxTextUnits = 200;
// A paper holds at most this many questions: the service keeps no larger paper.
constexpr int MaxQuestions = 100;
// A picture file chosen in the editor is taken as it is up to this size; a larger one is
// offered for compression first.
constexpr qint64 LargestPlainPictureBytes = 2097152;
// The score field's value is capped here.
constexpr int32_t MaxScore = 100;

// The text cut to at most maxUnits UTF-16 units, never between the halves of a surrogate pair
// (the cut then keeps one unit fewer).
QString cutToUnits(const QString &text, int maxUnits = MaxTextUnits);
// Empty once spaces and tabs are trimmed from both ends (line breaks count as text).
bool isBlank(const QString &text);

// A picture counts as present with a local file or with its two uploaded addresses.
bool hasPicture(const QString &localPath, const QStringList &addresses);
// The stem holds text that is not blank, or a picture.
bool hasStem(const VoteQuesInfoBean &stem);
// Both commit buttons are enabled: a stem and enough marks in the list of the question's own
// kind (one for single choice, two for multiple choice).
bool canCommit(const VoteQaModel &question);
// The first option of the question's own kind without content (blank text for a text option, no
// picture for a picture option); nothing when every option has content.
std::optional<qsizetype> firstEmptyOption(const VoteQaModel &question);

// The score field's value: the text's leading decimal digits (0 without any), capped at
// MaxScore. Signs are not digits: "-5" is 0.
int32_t scoreFromText(const QString &text);

// Marks option index as a right answer. Multiple choice toggles it; single choice leaves a
// marked option as it is and otherwise marks it alone. Answers whether anything changed (an
// index outside the list changes nothing).
bool markOption(QList<VoteAnsInfoBean> &options, qsizetype index, bool multiSelect);

// "答题时间：mm:ss", or "答题时间：不限" for no limit (0, negative or not a number).
QString answerTimeText(double ansTime);
// "试卷总分：N分".
QString totalScoreText(int64_t totalScore);

// The four digit wheels of the answer-time picker (mm:ss up to 99:59). Each wheel turns on its
// own: it wraps round and never carries into its neighbour.
class AnswerTimeWheels
{
public:
    enum Wheel {
        TenMinutes,
        Minutes,
        TenSeconds,
        Seconds
    };
    static constexpr int WheelCount = 4;
    // How many digits each wheel has: 10, 10, 6, 10.
    static int digitCount(Wheel wheel);

    // Opens at 05:00.
    AnswerTimeWheels() = default;

    int64_t digit(Wheel wheel) const { return m_digits[wheel]; }
    void up(Wheel wheel);
    void down(Wheel wheel);
    // 0 to 5,999.
    int64_t seconds() const;

private:
    std::array<int64_t, WheelCount> m_digits{0, 5, 0, 0};
};

// Where the picture option cells go in the grid's document view (Qt's top-left origin): four to
// a row of 112 × 152 cells, rows from the top, equal gaps of (width − 448) / 5.
struct PictureGridLayout
{
    static constexpr int CellWidth = 112;
    static constexpr int CellHeight = 152;
    static constexpr int PerRow = 4;

    // Rows × 152, or the scroll view's height when that is greater.
    int contentHeight = 0;
    QList<QRect> cells;

    // A width below four cells gives no gap rather than overlapping cells.
    static PictureGridLayout layoutFor(qsizetype count, int width, int scrollHeight);
};

// The frames of a picture cell's controls, given from the cell's bottom left and returned in
// the cell's Qt coordinates.
namespace PictureCell {
QRect addTile();       // also the picture view and the full-size button
QRect deletePicture(); // the small mark at the picture's corner
QRect correctMark();
QRect letter();
QRect deleteOption();
} // namespace PictureCell

// The paper being edited keeps its running total with its questions. The editor's question is
// found again by identity.
namespace PaperEdit {
// Puts the editor's finished question into the paper: in place of original when the paper still
// holds it (its score leaves the total), else at the end (also when original was deleted while
// the editor was open: its score has already left the total). The edited question's row height
// is measured for its row. Answers the row.
qsizetype applyEdit(VotePageModel &page,
                    const std::shared_ptr<VoteQaModel> &original,
                    const std::shared_ptr<VoteQaModel> &edited,
                    const VoteTextMeasurer &measure);
// Removes the question (by identity) and lowers the total by its score; false when the paper
// does not hold it, so a second removal lowers nothing.
bool removeQuestion(VotePageModel &page, const std::shared_ptr<VoteQaModel> &question);
} // namespace PaperEdit

} // namespace VoteEditRules
