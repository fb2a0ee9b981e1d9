#include "votes/VoteModels.h"

VoteQaModel::VoteQaModel()
{
    for (const char *letter : {"A", "B", "C", "D"}) {
        VoteAnsInfoBean text;
        text.ansNum = QString::fromLatin1(letter);
        text.type = VoteAnsInfoBean::TextType;
        textAnsList.append(text);
        VoteAnsInfoBean picture = text;
        picture.type = VoteAnsInfoBean::PictureType;
        imageAnsList.append(picture);
    }
}
