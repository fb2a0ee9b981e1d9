#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

// The program's model of a vote paper: questions with text or picture options, each picture with
// its local file and, once uploaded, the picture server's addresses of it. No widgets.

// A question's own text and picture.
struct VoteQuesInfoBean
{
    QString quesText;
    // The local file of the question's picture; empty when it has none.
    QString quesImagePath;
    // The two server addresses of that picture, once uploaded.
    QStringList quesImgUrlList;
};

// One option of a question.
struct VoteAnsInfoBean
{
    static constexpr int32_t TextType = 1;
    static constexpr int32_t PictureType = 2;

    QString ansNum;
    QString ansText;
    int32_t type = TextType;
    bool selected = false;
    // The local file of the option's picture; empty when it has none.
    QString ansImagePath;
    QStringList ansImgUrlList;
    QString strId;
    int64_t userCount = 0;
};

// One question of a paper. A new question has four text options and four picture options,
// lettered A to D; its type says which of the two lists it uses.
struct VoteQaModel
{
    static constexpr int32_t TextOptions = 1;
    static constexpr int32_t PictureOptions = 2;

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
};

// One paper of the class.
struct VotePageModel
{
    QString title;
    bool forceVote = false;
    bool publish = false;
    bool resultPublish = false;
    bool deadline = false;
    // Seconds.
    double ansTime = 0;
    QList<std::shared_ptr<VoteQaModel>> qaList;
    int64_t totalScore = 0;
    QString strId;
    bool isTeaSelf = false;
};
