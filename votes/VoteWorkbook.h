#pragma once

#include "votes/VoteModels.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <cstdint>

// The layout of a paper workbook, which export and import share (so an exported text paper
// imports again): one question per row under a header row, columns A to L.
namespace VoteWorkbook {

constexpr int TypeColumn = 0;
constexpr int StemColumn = 1;
constexpr int AnswerColumn = 2;
constexpr int ScoreColumn = 3;
constexpr int FirstOptionColumn = 4;
constexpr int OptionColumns = 8;
// Row indexes from 0: row 0 stays empty, the header is row 1, question i is row i + 2.
constexpr int HeaderRow = 1;
constexpr int FirstQuestionRow = 2;
// Column widths (characters) and row heights (points).
constexpr double TypeWidth = 10.5;
constexpr double StemWidth = 45.5;
constexpr double OtherWidth = 7;
constexpr double HeaderHeight = 24;
constexpr double QuestionHeight = 34;
// An import keeps this many questions.
constexpr int MaxQuestions = 20;
// A score cell holds at most three digits and counts at most 100 points.
constexpr int MaxScoreDigits = 3;
constexpr int32_t MaxScore = 100;

// The header row's texts, localised: type, stem, answer, score, options 1 to 8.
QStringList headerTexts();
// Text questions without a stem picture go into a workbook; the others leave their row empty.
bool exportsQuestion(const VoteQaModel &question);
// The import's messages as the error list shows them: "第%@题：%@" per question, in the order
// of the question numbers.
QStringList importErrorLines(const QMap<QString, QString> &errors);
// The example paper of the bundled import template ("试卷模板.xlsx", our own export of it).
VotePageModel templatePaper();
// The notice of the sheet format the paper list shows beside its import button.
QString importFormatNotice();

} // namespace VoteWorkbook
