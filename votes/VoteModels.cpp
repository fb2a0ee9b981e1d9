#include "votes/VoteModels.h"

#include "platform/Localized.h"
#include "ui/SystemFont.h"

#include <QFontMetricsF>
#include <QGuiApplication>

namespace {

VoteAnsInfoBean defaultOption(qsizetype index, int32_t type)
{
    VoteAnsInfoBean option;
    option.ansNum = VoteQaModel::letterAt(index);
    option.type = type;
    return option;
}

QList<VoteAnsInfoBean> defaultOptions(int32_t type)
{
    QList<VoteAnsInfoBean> list;
    for (qsizetype i = 0; i < 4; ++i)
        list.append(defaultOption(i, type));
    return list;
}

void reletterFrom(QList<VoteAnsInfoBean> &list, qsizetype from)
{
    for (qsizetype i = from; i < list.size(); ++i)
        list[i].ansNum = VoteQaModel::letterAt(i);
}

double fontMeasure(const QString &text)
{
    // Without a GUI application there are no fonts to measure with; one line of the font's size
    // keeps a row visible.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return 17;
    // The table's font is the same for the whole run (main thread only): looked up once.
    static const QFontMetricsF metrics(SystemFont::fontNamed(QStringLiteral("PingFang SC"), 12));
    return metrics.boundingRect(QRectF(0, 0, VoteQaModel::TextWidth, 1e7), Qt::TextWordWrap, text)
        .height();
}

VoteTextMeasurer &measurerSlot()
{
    static VoteTextMeasurer measurer = fontMeasure;
    return measurer;
}

} // namespace

VoteAnsInfoBean VoteAnsInfoBean::copy() const
{
    VoteAnsInfoBean c;
    c.ansNum = ansNum;
    c.ansText = ansText;
    c.ansImagePath = ansImagePath;
    c.type = type;
    c.selected = selected;
    c.ansImgUrlList = ansImgUrlList;
    return c;
}

VoteQaModel::VoteQaModel()
    : textAnsList(getDefaultTextAnsList())
    , imageAnsList(getDefaultImageAnsList())
{}

QList<VoteAnsInfoBean> VoteQaModel::getDefaultTextAnsList()
{
    return defaultOptions(VoteAnsInfoBean::TextType);
}

QList<VoteAnsInfoBean> VoteQaModel::getDefaultImageAnsList()
{
    return defaultOptions(VoteAnsInfoBean::PictureType);
}

const QStringList &VoteQaModel::maxAnsSerialList()
{
    static const QStringList letters = {"A", "B", "C", "D", "E", "F", "G", "H"};
    return letters;
}

QString VoteQaModel::letterAt(qsizetype index)
{
    const QStringList &letters = maxAnsSerialList();
    return index >= 0 && index < letters.size() ? letters[index] : QString();
}

void VoteQaModel::addTextAns()
{
    if (textAnsList.size() < MaxOptions)
        textAnsList.append(defaultOption(textAnsList.size(), VoteAnsInfoBean::TextType));
}

void VoteQaModel::addImageAns()
{
    if (imageAnsList.size() < MaxOptions)
        imageAnsList.append(defaultOption(imageAnsList.size(), VoteAnsInfoBean::PictureType));
}

void VoteQaModel::deleteTextAns(int64_t index)
{
    if (textAnsList.size() <= MinTextOptions || index < 0 || index >= textAnsList.size())
        return;
    textAnsList.removeAt(index);
    reletterFrom(textAnsList, index);
}

void VoteQaModel::deleteImageAns(int64_t index)
{
    if (index < 0 || index >= imageAnsList.size())
        return;
    imageAnsList.removeAt(index);
    reletterFrom(imageAnsList, index);
}

void VoteQaModel::clearAllSelectInfo()
{
    for (auto &option : textAnsList)
        option.selected = false;
    for (auto &option : imageAnsList)
        option.selected = false;
}

VoteTextMeasurer VoteQaModel::defaultMeasurer()
{
    return measurerSlot();
}

void VoteQaModel::setDefaultMeasurer(VoteTextMeasurer measurer)
{
    measurerSlot() = measurer ? std::move(measurer) : VoteTextMeasurer(fontMeasure);
}

double VoteQaModel::calculateQaCellHeight(int64_t row) const
{
    return calculateQaCellHeight(row, measurerSlot());
}

double VoteQaModel::calculateQaCellHeight(int64_t row, const VoteTextMeasurer &measure) const
{
    const QString title = QStringLiteral("%1、%2（%3%4）")
                              .arg(row + 1)
                              .arg(qInfoBean.quesText)
                              .arg(score)
                              .arg(Localized::string(QStringLiteral("分")));
    double height = measure(title) + TitleMargins;
    if (qInfoBean.hasPicture())
        height += PictureBlock;
    if (type == TextOptions) {
        for (const auto &option : textAnsList)
            height += measure(option.ansNum + QLatin1Char('.') + option.ansText) + OptionSpacing;
    } else {
        height += imageAnsList.size() <= PicturesPerRow ? PictureRow : 2 * PictureRow;
    }
    return height;
}

std::shared_ptr<VoteQaModel> VoteQaModel::copy() const
{
    auto c = std::make_shared<VoteQaModel>();
    c->type = type;
    c->isMultiSelect = isMultiSelect;
    c->score = score;
    c->cellHeight = cellHeight;
    c->qInfoBean = qInfoBean.copy();
    c->textAnsList.clear();
    for (const auto &option : textAnsList)
        c->textAnsList.append(option.copy());
    c->imageAnsList.clear();
    for (const auto &option : imageAnsList)
        c->imageAnsList.append(option.copy());
    return c;
}

std::shared_ptr<VotePageModel> VotePageModel::copy() const
{
    auto c = std::make_shared<VotePageModel>();
    c->forceVote = forceVote;
    c->publish = publish;
    c->resultPublish = resultPublish;
    c->deadline = deadline;
    c->strId = strId;
    c->title = title;
    c->ansTime = ansTime;
    c->isAuto = isAuto;
    c->totalScore = totalScore;
    for (const auto &question : qaList)
        c->qaList.append(question ? question->copy() : std::make_shared<VoteQaModel>());
    return c;
}
