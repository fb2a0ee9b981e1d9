#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>

// The program's model of a vote paper: questions with text or picture options, each picture with
// its local file and, once uploaded, the picture server's addresses of it. No widgets.

// Measures the height of a text laid out in the question table's font ("PingFang SC" 12),
// wrapped at the table's text width; the table's row heights come from it. Tests give their own.
using VoteTextMeasurer = std::function<double(const QString &text)>;

// A question's own text and picture.
struct VoteQuesInfoBean
{
    QString quesText;
    // The local file of the question's picture; empty when it has none.
    QString quesImagePath;
    // The two server addresses of that picture, once uploaded.
    QStringList quesImgUrlList;

    // The authored stem: text, local picture and addresses.
    VoteQuesInfoBean copy() const { return *this; }
    bool hasPicture() const { return !quesImagePath.isEmpty() || !quesImgUrlList.isEmpty(); }
};

// One option of a question.
struct VoteAnsInfoBean
{
    static constexpr int32_t TextType = 1;
    static constexpr int32_t PictureType = 2;

    QString ansNum;
    QString ansText;
    int32_t type = TextType;
    // The option is a right answer.
    bool selected = false;
    // The local file of the option's picture; empty when it has none.
    QString ansImagePath;
    QStringList ansImgUrlList;
    QString strId;
    int64_t userCount = 0;
    // The student chose this option on the answer sheet.
    bool stuSelected = false;

    // The authored option: the service's id, the count and the student's choice stay behind.
    VoteAnsInfoBean copy() const;
};

// One question of a paper. A new question has four text options and four picture options,
// lettered A to D; its type says which of the two lists it uses.
struct VoteQaModel
{
    static constexpr int32_t TextOptions = 1;
    static constexpr int32_t PictureOptions = 2;
    // Options of either kind a question holds at most, and the least text options it keeps.
    static constexpr int MaxOptions = 8;
    static constexpr int MinTextOptions = 2;
    // The row layout: the text width, the title block's margins, the stem picture's block, the
    // space between text options and the height of one row of pictures.
    static constexpr double TextWidth = 510;
    static constexpr double TitleMargins = 15 + 12;
    static constexpr double PictureBlock = 160;
    static constexpr double OptionSpacing = 20;
    static constexpr double PictureRow = 135;
    static constexpr int PicturesPerRow = 4;

    VoteQaModel();

    VoteQuesInfoBean qInfoBean;
    int32_t score = 0;
    bool isMultiSelect = false;
    QList<VoteAnsInfoBean> textAnsList;
    QList<VoteAnsInfoBean> imageAnsList;
    int32_t type = TextOptions;
    QString strId;
    int64_t userCount = 0;
    double cellHeight = 0;
    // Set once the student submitted the paper: the student's cell shows the result.
    bool showResult = false;

    static QList<VoteAnsInfoBean> getDefaultTextAnsList();
    static QList<VoteAnsInfoBean> getDefaultImageAnsList();
    // "A" to "H".
    static const QStringList &maxAnsSerialList();
    // The letter of the option at index; the empty text past the eighth.
    static QString letterAt(qsizetype index);

    // The options of the question's own kind.
    const QList<VoteAnsInfoBean> &answers() const
    {
        return type == TextOptions ? textAnsList : imageAnsList;
    }
    QList<VoteAnsInfoBean> &answers() { return type == TextOptions ? textAnsList : imageAnsList; }

    // Appends an option lettered by its place; nothing when the list holds eight.
    void addTextAns();
    void addImageAns();
    // Removes the option at index and re-letters the ones after it. Text options: nothing when
    // only two are left. Picture options keep no minimum here (the editor keeps two).
    void deleteTextAns(int64_t index);
    void deleteImageAns(int64_t index);
    // No option of either kind stays marked right.
    void clearAllSelectInfo();

    // The height of the question's table row at row (from 0); not stored.
    double calculateQaCellHeight(int64_t row) const;
    double calculateQaCellHeight(int64_t row, const VoteTextMeasurer &measure) const;
    // The measurer rows use unless given one: the table's font through the font mapping.
    static VoteTextMeasurer defaultMeasurer();
    static void setDefaultMeasurer(VoteTextMeasurer measurer);

    // The authored question: kind, choice, score, row height, stem and options; the service's
    // id, the counts and the student's result stay behind.
    std::shared_ptr<VoteQaModel> copy() const;
};

// One paper of the class.
struct VotePageModel
{
    QString title;
    bool forceVote = false;
    bool publish = false;
    bool resultPublish = false;
    bool deadline = false;
    // The answer-time picker's auto box, kept with the paper.
    bool isAuto = false;
    // Seconds; 0 is no limit.
    double ansTime = 0;
    QList<std::shared_ptr<VoteQaModel>> qaList;
    int64_t totalScore = 0;
    QString strId;
    int64_t ownerId = 0;
    // The user who ended the answering or published the results is this client's user.
    bool isTeaSelf = false;

    // Flags, id, title, time, total and copies of the questions; not the owner or isTeaSelf.
    std::shared_ptr<VotePageModel> copy() const;
};
