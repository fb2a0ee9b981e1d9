// The vote store's spreadsheet export and import of papers.

#include "platform/Localized.h"
#include "votes/ExcelReadWriterModel.h"
#include "votes/VoteDataManager.h"
#include "votes/VoteEditRules.h"
#include "votes/VoteWorkbook.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <optional>
#include <set>
#include <variant>

#include <xlsxwriter.h>

namespace {

// The keys are UTF-8 literals, so they are decoded as UTF-8 whatever the platform's own 8-bit
// encoding is. questionOfRow hands back bare keys, and the import looks them up here.
QString tr(const char *key)
{
    return Localized::string(QString::fromUtf8(key));
}

// The leading integer of an answer part, white space before it passed over; 0 when it has none.
int64_t answerNumber(const QString &part)
{
    qsizetype i = 0;
    while (i < part.size() && part[i].isSpace())
        ++i;
    bool negative = false;
    if (i < part.size() && (part[i] == QLatin1Char('-') || part[i] == QLatin1Char('+')))
        negative = part[i++] == QLatin1Char('-');
    int64_t number = 0;
    // Reading stops at the first character that is no digit, so " 3b" gives 3. The cap is applied
    // after each digit, so the next step reaches at most 10,000,009 and a cell of any length
    // cannot overflow.
    for (; i < part.size() && part[i] >= QLatin1Char('0') && part[i] <= QLatin1Char('9'); ++i) {
        number = number * 10 + (part[i].unicode() - '0');
        // No option has a larger number; the value only has to stay out of 1..8.
        if (number > 1000000)
            number = 1000000;
    }
    return negative ? -number : number;
}

// A score cell: digits only, at most three of them, capped at 100 as the editor caps it; the
// empty cell is 0.
std::optional<int32_t> scoreOfCell(const QString &cell)
{
    // The length is tested before the value: "250" is read and capped to 100, while "1000" is
    // refused rather than capped. Leading zeros count as digits, so "0005" is refused too.
    if (cell.size() > VoteWorkbook::MaxScoreDigits)
        return std::nullopt;
    int32_t score = 0;
    for (const QChar c : cell) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        score = score * 10 + (c.unicode() - '0');
    }
    return std::min(score, VoteWorkbook::MaxScore);
}

// One row as a question, or the key of its first fault.
std::variant<std::shared_ptr<VoteQaModel>, const char *> questionOfRow(const QStringList &cells)
{
    // A row may be shorter than the sheet's columns; a missing cell reads as empty text, so the
    // checks below need no bounds tests of their own.
    const auto cell = [&](int i) { return i < cells.size() ? cells[i] : QString(); };
    auto qa = std::make_shared<VoteQaModel>();
    qa->type = VoteQaModel::TextOptions;
    const QString kind = cell(VoteWorkbook::TypeColumn);
    if (kind == QStringLiteral("单选题"))
        qa->isMultiSelect = false;
    else if (kind == QStringLiteral("多选题"))
        qa->isMultiSelect = true;
    else
        return "题目类型不符，只能填单选题或多选题";
    if (cell(VoteWorkbook::StemColumn).isEmpty())
        return "试卷题目不能为空";
    if (cell(VoteWorkbook::StemColumn).size() > VoteEditRules::MaxTextUnits)
        return "题干不能超过200个字符";
    qa->qInfoBean = VoteQuesInfoBean();
    qa->qInfoBean.quesText = cell(VoteWorkbook::StemColumn);
    const QString answer = cell(VoteWorkbook::AnswerColumn);
    if (answer.isEmpty())
        return "答案不能为空";
    const auto score = scoreOfCell(cell(VoteWorkbook::ScoreColumn));
    if (!score)
        return "分数格式不正确";
    qa->score = *score;

    const QStringList parts = answer.split(QLatin1Char(','));
    // A set drops repeats, while parts keeps them. Comparing the two further down is what catches
    // a repeated, unknown or unreadable number.
    std::set<int64_t> named;
    for (const QString &part : parts)
        named.insert(answerNumber(part));
    // A new question starts with four default options; without this the imported ones would be
    // added after them.
    qa->textAnsList.clear();
    int correct = 0;
    bool emptyOption = false;
    bool longOption = false;
    // A row that ends before the option columns gives a negative difference, held to 0 here; cells
    // beyond the last option column are ignored.
    const int optionCells = std::clamp(
        int(cells.size()) - VoteWorkbook::FirstOptionColumn, 0, VoteWorkbook::OptionColumns);
    // k counts from 1 as the answer cell does, so option k has letter k - 1. The loop only gathers
    // flags, so that the checks after it report faults in a fixed order: too few options, then an
    // empty one, then a long one, then the answers.
    for (int k = 1; k <= optionCells; ++k) {
        VoteAnsInfoBean option;
        option.ansNum = VoteQaModel::letterAt(k - 1);
        option.type = VoteAnsInfoBean::TextType;
        option.ansText = cell(VoteWorkbook::FirstOptionColumn + k - 1);
        option.selected = named.count(k) > 0;
        correct += option.selected ? 1 : 0;
        emptyOption = emptyOption || option.ansText.isEmpty();
        longOption = longOption || option.ansText.size() > VoteEditRules::MaxTextUnits;
        qa->textAnsList.append(option);
    }
    if (optionCells < 2)
        return "选项数量不能少于2个";
    if (emptyOption)
        return "选项不能为空";
    if (longOption)
        return "选项不能超过200个字符";
    // Each part must have marked a different option. "1,3" has two parts and marks two. "1,1" has
    // two parts but marks one, and so does "1,9", since there is no ninth option; a trailing comma
    // adds a part that reads as 0. As a split gives at least one part, a row that passes has at
    // least one right answer.
    if (parts.size() != correct)
        return "答案数量不正确";
    if (qa->isMultiSelect && correct < 2)
        return "多选题答案不能小于2个";
    if (!qa->isMultiSelect && correct > 1)
        return "单选题答案不能超过1个";
    return qa;
}

} // namespace

// Writes the paper as one sheet: the header texts, then a row for each question that can be
// exported. Answers false when anything could not be written. If the workbook cannot be created,
// it returns before touching a file at that path.
bool VoteDataManager::exportExcelToPath(const QString &path, const VotePageModel &page)
{
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook *workbook = workbook_new(file.constData());
    if (!workbook)
        return false;
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, nullptr);
    // Without a sheet the result is already a failure, but the function runs on, because the
    // workbook still has to be closed to release it.
    bool written = sheet != nullptr;
    const auto put = [&](lxw_row_t row, lxw_col_t column, const QString &text) {
        // Empty text leaves its cell unwritten and does not count as a failure.
        if (!sheet || text.isEmpty())
            return;
        const QByteArray utf8 = text.toUtf8();
        if (worksheet_write_string(sheet, row, column, utf8.constData(), nullptr) != LXW_NO_ERROR)
            written = false;
    };
    const QStringList header = VoteWorkbook::headerTexts();
    for (int column = 0; column < header.size(); ++column)
        put(VoteWorkbook::HeaderRow, lxw_col_t(column), header[column]);
    for (qsizetype i = 0; i < page.qaList.size(); ++i) {
        const VoteQaModel *qa = page.qaList[i].get();
        if (!qa || !VoteWorkbook::exportsQuestion(*qa))
            continue;
        // The row follows the question's place in the paper, not the number of rows written, so a
        // question passed over leaves its row empty.
        const auto row = lxw_row_t(VoteWorkbook::FirstQuestionRow + i);
        put(row, VoteWorkbook::TypeColumn, tr(qa->isMultiSelect ? "多选题" : "单选题"));
        put(row, VoteWorkbook::StemColumn, qa->qInfoBean.quesText);
        QStringList answer;
        const qsizetype options
            = std::min<qsizetype>(qa->textAnsList.size(), VoteWorkbook::OptionColumns);
        for (qsizetype k = 0; k < options; ++k) {
            const VoteAnsInfoBean &option = qa->textAnsList[k];
            put(row, lxw_col_t(VoteWorkbook::FirstOptionColumn + k), option.ansText);
            // Right answers are written as numbers from 1, the form questionOfRow reads: with the
            // first and third options marked, the cell holds "1,3".
            if (option.selected)
                answer.append(QString::number(k + 1));
        }
        put(row, VoteWorkbook::AnswerColumn, answer.join(QLatin1Char(',')));
        put(row, VoteWorkbook::ScoreColumn, QString::number(qa->score));
    }
    if (sheet) {
        worksheet_set_column(sheet, 0, 0, VoteWorkbook::TypeWidth, nullptr);
        worksheet_set_column(sheet, 1, 1, VoteWorkbook::StemWidth, nullptr);
        // Both column bounds are inclusive and count from 0, so this sets ten columns.
        worksheet_set_column(sheet, 2, 11, VoteWorkbook::OtherWidth, nullptr);
        worksheet_set_row(sheet, 0, VoteWorkbook::HeaderHeight, nullptr);
        worksheet_set_row(sheet, VoteWorkbook::HeaderRow, VoteWorkbook::HeaderHeight, nullptr);
        for (qsizetype i = 0; i < page.qaList.size(); ++i)
            worksheet_set_row(sheet,
                              lxw_row_t(VoteWorkbook::FirstQuestionRow + i),
                              VoteWorkbook::QuestionHeight,
                              nullptr);
    }
    // The library writes the file and frees the workbook and its sheet in this call, so it stands
    // on the left of the &&: it must run even when a cell has already failed. The sheet must not
    // be used after it.
    written = workbook_close(workbook) == LXW_NO_ERROR && written;
    // A workbook with a cell left out is no copy of the paper.
    if (!written)
        QFile::remove(path);
    return written;
}

// Answers nothing on success, otherwise the faults by row number counted from 1, with "0" for a
// fault of the whole file. The import is all or nothing: one faulty row keeps the paper from being
// added. The keys are text, so the map puts "10" before "2".
std::optional<QMap<QString, QString>> VoteDataManager::importFromExcelPath(const QString &path)
{
    const QList<QStringList> rows = ExcelReadWriterModel::qaArrayFromExcelPath(path);
    if (rows.isEmpty())
        return QMap<QString, QString>{
            {QStringLiteral("0"), tr("试卷不能为空（只读取第一个工作表）")}};
    auto page = std::make_shared<VotePageModel>();
    // The title is the file's name, held to what the editor lets a title hold.
    page->title = VoteEditRules::cutToUnits(QFileInfo(path).completeBaseName());
    QMap<QString, QString> errors;
    QList<std::shared_ptr<VoteQaModel>> questions;
    for (qsizetype n = 0; n < rows.size(); ++n) {
        auto result = questionOfRow(rows[n]);
        // get_if gives a pointer to the stored key, or null when the row became a question. A
        // fault does not end the loop, so the user sees the first fault of every bad row at once.
        if (const char **fault = std::get_if<const char *>(&result)) {
            errors.insert(QString::number(n + 1), tr(*fault));
            continue;
        }
        questions.append(std::get<std::shared_ptr<VoteQaModel>>(result));
    }
    if (!errors.isEmpty())
        return errors;
    // The cut comes after the fault check, so a fault in a row beyond the limit still stops the
    // import.
    if (questions.size() > VoteWorkbook::MaxQuestions)
        questions.resize(VoteWorkbook::MaxQuestions);
    // Row heights only for the questions kept, and only once the sheet holds no fault.
    for (qsizetype n = 0; n < questions.size(); ++n) {
        // The height depends on the row, because the measured title begins with the question's
        // number.
        questions[n]->cellHeight = questions[n]->calculateQaCellHeight(n);
        page->totalScore += questions[n]->score;
    }
    page->qaList = questions;
    // The paper waits in the list without an id until the service's echo takes its place (by
    // its title); a paper the service refused would wait for ever, so it goes again.
    m_voteInfoList.append(page);
    if (!addVote(*page)) {
        // Shared pointers compare by address, so this takes out the page just added and not
        // another paper with the same title.
        m_voteInfoList.removeOne(page);
        return QMap<QString, QString>{{QStringLiteral("0"), tr("导入失败")}};
    }
    return std::nullopt;
}
