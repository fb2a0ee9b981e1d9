#include "votes/VoteModels.h"

#include "platform/Localized.h"
#include "ui/SystemFont.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QRawFont>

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

// The table's font, the same for the whole run (main thread only): looked up once.
struct VoteTableFont
{
    QFont font = SystemFont::fontNamed(QStringLiteral("PingFang SC"), 12);
    QFontMetricsF metrics{font};
    QRawFont raw = QRawFont::fromFont(font);

    // The height of the text laid out in the text column, wrapped at word boundaries.
    double laidOutHeight(const QString &text) const
    {
        return metrics
            .boundingRect(QRectF(0, 0, VoteQaModel::TextWidth, 1e7), Qt::TextWordWrap, text)
            .height();
    }

    // One line of the font's own glyphs.
    const double lineHeight = laidOutHeight(QStringLiteral("A"));

    // Each character's advance in this font, or -1 for a character that keeps a text from being
    // told one line by advances: one drawn by another font (which would change the line's
    // height), one that needs shaping (only Latin, digits and punctuation, Han and kana need
    // none), a mark, a control or format character, or a line break.
    mutable QHash<char16_t, double> advances;

    double advanceOf(QChar c) const
    {
        const auto known = advances.constFind(c.unicode());
        if (known != advances.cend())
            return *known;
        double advance = -1;
        if (plainCharacter(c)) {
            const QList<quint32> glyphs = raw.glyphIndexesForString(QString(c));
            if (glyphs.size() == 1 && glyphs[0] != 0)
                advance = raw.advancesForGlyphIndexes(glyphs).value(0).x();
        }
        advances.insert(c.unicode(), advance);
        return advance;
    }

    static bool plainCharacter(QChar c)
    {
        if (c.isSurrogate())
            return false;
        switch (c.category()) {
        case QChar::Mark_NonSpacing:
        case QChar::Mark_SpacingCombining:
        case QChar::Mark_Enclosing:
        case QChar::Other_Control:
        case QChar::Other_Format:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
            return false;
        default:
            break;
        }
        switch (c.script()) {
        case QChar::Script_Common:
        case QChar::Script_Latin:
        case QChar::Script_Han:
        case QChar::Script_Hiragana:
        case QChar::Script_Katakana:
            return true;
        default:
            return false;
        }
    }

    // Whether the text is one line of the font's own plain characters, told from their advances
    // alone (no shaping, no line breaking): they must leave a tenth of the column free, far more
    // than kerning moves them.
    bool isOneLine(const QString &text) const
    {
        if (text.isEmpty() || !raw.isValid())
            return false;
        const double room = 0.9 * VoteQaModel::TextWidth;
        double width = 0;
        for (const QChar c : text) {
            const double advance = advanceOf(c);
            if (advance < 0)
                return false;
            width += advance;
            if (width > room)
                return false;
        }
        return true;
    }
};

double fontMeasure(const QString &text)
{
    // Without a GUI application there are no fonts to measure with; one line of the font's size
    // keeps a row visible.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return 17;
    static const VoteTableFont table;
    // Most option texts and titles are one short line: their height is known without laying
    // them out, which costs far more than reading the glyphs' advances.
    return table.isOneLine(text) ? table.lineHeight : table.laidOutHeight(text);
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

// Made once: every new question starts from copies of the same lists, which share their
// storage until one of them changes.
QList<VoteAnsInfoBean> VoteQaModel::getDefaultTextAnsList()
{
    static const QList<VoteAnsInfoBean> options = defaultOptions(VoteAnsInfoBean::TextType);
    return options;
}

QList<VoteAnsInfoBean> VoteQaModel::getDefaultImageAnsList()
{
    static const QList<VoteAnsInfoBean> options = defaultOptions(VoteAnsInfoBean::PictureType);
    return options;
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
    // One pass over the pattern: a stem that holds "%3" stays as written.
    const QString title = QStringLiteral("%1、%2（%3%4）")
                              .arg(QString::number(row + 1),
                                   qInfoBean.quesText,
                                   QString::number(score),
                                   Localized::string(QStringLiteral("分")));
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
