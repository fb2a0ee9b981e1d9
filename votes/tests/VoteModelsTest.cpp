#include "votes/VoteModels.h"

#include <gtest/gtest.h>

TEST(VoteModelsTest, ANewQuestionHasFourTextAndFourPictureOptions)
{
    const VoteQaModel question;
    ASSERT_EQ(question.textAnsList.size(), 4);
    ASSERT_EQ(question.imageAnsList.size(), 4);
    const QStringList letters = {"A", "B", "C", "D"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(question.textAnsList[i].ansNum, letters[i]);
        EXPECT_EQ(question.textAnsList[i].type, VoteAnsInfoBean::TextType);
        EXPECT_EQ(question.imageAnsList[i].ansNum, letters[i]);
        EXPECT_EQ(question.imageAnsList[i].type, VoteAnsInfoBean::PictureType);
        EXPECT_TRUE(question.imageAnsList[i].ansImagePath.isEmpty());
    }
    EXPECT_EQ(question.type, VoteQaModel::TextOptions);
}
