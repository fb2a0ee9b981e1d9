/*
 * Lays out and paints one question of a paper, with its title, stem picture and options, and opens
 * a picture that is clicked. updateFramesWithModel() turns the model into laid-out texts, picture
 * slots and option frames; paintEvent() and the mouse handlers only read these. Pictures may
 * arrive later through pictureArrived(), which fills their slot and repaints it. Frames are worked
 * out with y running up from the bottom, then turned to Qt's top-left coordinates. Option frames
 * are relative to the answer area, while picture slots are in the cell's own coordinates.
 */
#include "votes/VoteQaCellView.h"

#include "platform/ImageCatalogue.h"
#include "platform/Localized.h"
#include "ui/CustomSliderCell.h"
#include "ui/Geometry.h"
#include "ui/SystemFont.h"
#include "votes/VotePictureLoader.h"

#include <QCache>
#include <QDateTime>
#include <QFileInfo>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>

#include <algorithm>
#include <climits>

namespace {

QColor cellColour(int r, int g, int b)
{
    return QColor::fromRgbF(float(r / 256.0), float(g / 256.0), float(b / 256.0));
}

constexpr int CellMargin = 15;
constexpr int TitleWidth = 510;
constexpr int PublishedTextWidth = 400;
constexpr int OptionX = 55;
constexpr int OptionGap = 20;
constexpr int BarWidth = 150;
constexpr int BarHeight = 10;
constexpr int CountWidth = 70;
// The pictures are 100 wide, so a step of 152 leaves 52 between two of them, enough for the 36
// wide mark that stands left of each option.
constexpr int PictureStep = 152;
constexpr int PictureLeft = 52;
constexpr int PictureContainerHeight = 135;
constexpr QSize MarkSize(36, 16);

// Measures text wrapped within width (anywhere, as the cells wrap at characters).
QSize measured(const QFont &font, const QString &text, int width, int height = INT_MAX / 2)
{
    // The default height is practically without limit, so the result is the full height of the
    // wrapped text. Callers that need a cap apply boundedTo() to the result.
    return QFontMetrics(font)
        .boundingRect(QRect(0, 0, width, height), Qt::TextWrapAnywhere, text)
        .size();
}

// The kind and the title are in the system font, the options in the cells' text font.
const QFont &titleFont()
{
    // Made at first use and not at start-up, since fonts need the running application object.
    static const QFont font = SystemFont::systemFontOfSize(12);
    return font;
}

const QFont &optionFont()
{
    static const QFont font = SystemFont::fontNamed(QStringLiteral("PingFang SC"), 12);
    return font;
}

const QImage &rightMarkImage()
{
    static const QImage mark
        = ImageCatalogue::imageNamed(QStringLiteral("正确"), MarkSize).toImage();
    return mark;
}

// Lays text out in lines of width, broken anywhere when wraps (as measured), each line centred
// when centred; the lines stand from the layout's top.
std::shared_ptr<QTextLayout>
layOutText(const QString &text, const QFont &font, int width, bool wraps, bool centred)
{
    // Held by shared pointer because a QTextLayout cannot be copied, while the laid-out texts are
    // kept in lists. Lines are made once here, so painting does not wrap the text again.
    auto layout = std::make_shared<QTextLayout>(text, font);
    QTextOption option(Qt::AlignLeft);
    // The wrapping has to match the one in measured(): with another mode the text could break into
    // more lines than its frame was measured for, and the last ones would be clipped.
    option.setWrapMode(wraps ? QTextOption::WrapAnywhere : QTextOption::NoWrap);
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    layout->beginLayout();
    qreal y = 0;
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(centred ? (width - line.naturalTextWidth()) / 2 : 0, y));
        y += line.height();
    }
    layout->endLayout();
    return layout;
}

// The pictures of every row scaled to the size they are drawn at, by source and size, so that a
// row made again (scrolling back, a reload, the preview) draws them as they are. Costs are in
// kilobytes.
QCache<QString, QImage> &drawnPictures()
{
    // The limit is 48 MB. A picture drawn at 100 by 100 on a screen of ratio 2 takes 200 * 200 * 4
    // bytes, a cost of 156, so about 315 of them fit before the least recently used are dropped.
    static QCache<QString, QImage> cache(48 * 1024);
    return cache;
}

QString drawnKey(const QString &source, const QSize &size, qreal ratio)
{
    // The pixel ratio is part of the key, so a cell on a screen with another ratio gets a picture
    // scaled for that screen and not a blurred or oversized one.
    return QStringLiteral("%1\n%2x%3@%4")
        .arg(source)
        .arg(size.width())
        .arg(size.height())
        .arg(ratio);
}

} // namespace

VoteQaCellView::VoteQaCellView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("qaCell");
    resize(CellWidth, 100);
    m_editButton = new CustomButton(QRect(CellWidth - 96, 10, 40, 22), this);
    m_editButton->setObjectName("editButton");
    m_editButton->setTitle(
        Localized::string(QStringLiteral("编辑")), cellColour(47, 154, 255), 12, Qt::AlignHCenter);
    m_deleteButton = new CustomButton(QRect(CellWidth - 52, 10, 40, 22), this);
    m_deleteButton->setObjectName("deleteButton");
    m_deleteButton->setTitle(
        Localized::string(QStringLiteral("删除")), cellColour(47, 154, 255), 12, Qt::AlignHCenter);
    connect(m_editButton, &QAbstractButton::clicked, this, &VoteQaCellView::editButtonClick);
    connect(m_deleteButton, &QAbstractButton::clicked, this, &VoteQaCellView::deleteButtonClick);
}

VoteQaCellView::~VoteQaCellView()
{
    // The photo window is made without a parent, so Qt would not delete it along with the cell.
    delete m_photoWindow;
}

double VoteQaCellView::answerShare(int64_t optionCount, int64_t questionCount)
{
    // A question nobody has answered yet gives 0, not a division by zero.
    return questionCount > 0 ? double(optionCount) / double(questionCount) : 0.0;
}

QString VoteQaCellView::countText(int64_t optionCount, int64_t questionCount)
{
    // With 3 of 8 the text is 3, the localized unit and then (37.5%).
    return QString::asprintf("%lld", static_cast<long long>(optionCount))
           + Localized::string(QStringLiteral("人"))
           + QString::asprintf("(%.1f%%)", 100.0 * answerShare(optionCount, questionCount));
}

void VoteQaCellView::updateFramesWithModel(const std::shared_ptr<VoteQaModel> &model,
                                           int64_t row,
                                           bool isPublish)
{
    // A null model is stored as well, and paintEvent() then draws nothing.
    m_model = model;
    if (!model)
        return;
    // Loads started for the previous content carry the old number, so pictureArrived() drops them.
    // Without this, a row reused for another question could show a picture of the one before.
    ++m_generation;
    m_texts.clear();
    m_answerTexts.clear();
    m_options.clear();
    m_pictures.clear();
    m_pressedPicture.reset();
    m_editButton->setBorderWidth(0);
    m_deleteButton->setBorderWidth(0);
    // The row height is read from the model, so it has to be stored there before this call;
    // calculateQaCellHeight() only returns it. At least 1 is used, as the frames below are turned
    // over within this height.
    const int height = int(std::max(model->cellHeight, 1.0));
    resize(width() > 0 ? width() : CellWidth, height);

    m_typeText = Localized::string(model->isMultiSelect ? QStringLiteral("【多选】")
                                                        : QStringLiteral("【单选】"));
    const QSize kindSize = measured(titleFont(), m_typeText, 60, 20).boundedTo(QSize(60, 20));
    const QRectF kindFrame(
        CellMargin, height - CellMargin - kindSize.height(), kindSize.width() + 4, 20);
    m_typeFrame = Geometry::fromBottomLeftRect(kindFrame, height);
    m_texts.append(
        {layOutText(m_typeText, titleFont(), m_typeFrame.width(), true, false), m_typeFrame});

    m_questText = QStringLiteral("%1、%2（%3%4）")
                      .arg(row + 1)
                      .arg(model->qInfoBean.quesText)
                      .arg(model->score)
                      .arg(Localized::string(QStringLiteral("分")));
    const int titleHeight = measured(titleFont(), m_questText, TitleWidth).height();
    const QRectF titleFrame(
        kindFrame.right(), height - CellMargin - titleHeight, TitleWidth, titleHeight);
    m_questFrame = Geometry::fromBottomLeftRect(titleFrame, height);
    m_texts.append({layOutText(m_questText, titleFont(), TitleWidth, true, false), m_questFrame});

    const VoteQuesInfoBean &stem = model->qInfoBean;
    // Two addresses are needed because the first is drawn in the row and the last is opened at
    // full size. A local file is enough to draw the picture, but not to open it.
    m_quesImageShown = stem.quesImgUrlList.size() >= 2 || !stem.quesImagePath.isEmpty();
    const QRectF pictureFrame(titleFrame.x(),
                              titleFrame.y() - QuestionPictureHeight - 12,
                              QuestionPictureWidth,
                              QuestionPictureHeight);
    m_quesImageFrame = Geometry::fromBottomLeftRect(pictureFrame, height);
    if (m_quesImageShown)
        addPicture(-1,
                   m_quesImageFrame,
                   Qt::AlignLeft | Qt::AlignVCenter,
                   stem.quesImagePath,
                   stem.quesImgUrlList);

    // This is the test of VoteQuesInfoBean::hasPicture(). A stem with a single address and no
    // local file keeps the picture's room here, though nothing is drawn in it.
    const bool counted = !stem.quesImgUrlList.isEmpty() || !stem.quesImagePath.isEmpty();
    QRectF area;
    if (!counted) {
        // The area takes what the title leaves, down to the cell's bottom. With a cell of 200 and
        // a title of 17 it is 200 - (17 + 15 + 12) = 156 high; the title's lower edge is at 168,
        // and 168 - 12 - 156 = 0. The branch with a picture also ends at 0.
        const double areaHeight = model->cellHeight - (titleHeight + CellMargin + 12);
        area = QRectF(CellMargin, titleFrame.y() - 12 - areaHeight, AnswerAreaWidth, areaHeight);
    } else {
        const double areaHeight
            = model->cellHeight - (titleHeight + QuestionPictureHeight + CellMargin + 12 + 10);
        area = QRectF(CellMargin, pictureFrame.y() - 10 - areaHeight, AnswerAreaWidth, areaHeight);
    }
    if (area.height() < 0)
        area.setHeight(0);
    m_ansViewFrame = Geometry::fromBottomLeftRect(area, height);

    // The published area spans the cell but for 15 on each side. It has to be widened before the
    // options are added, because the bars and counts are placed from its right edge.
    if (isPublish)
        m_ansViewFrame.setWidth(width() - 30);
    if (model->type == VoteQaModel::TextOptions)
        addTextOptions(*model, isPublish);
    else
        addPictureOptions(*model, isPublish);
    update();
}

void VoteQaCellView::addTextOptions(const VoteQaModel &model, bool isPublish)
{
    const int areaHeight = m_ansViewFrame.height();
    const int areaWidth = m_ansViewFrame.width();
    const QFont &font = optionFont();
    const int textWidth = isPublish ? PublishedTextWidth : TitleWidth;
    double textTotal = 0;
    double gaps = 0;
    for (const VoteAnsInfoBean &answer : model.textAnsList) {
        Option option;
        option.text = answer.ansNum + QLatin1Char('.') + answer.ansText;
        const QSize size = measured(font, option.text, textWidth);
        // The total includes this option's own height, as the frame's y is its lower edge. In an
        // area of 156 with two options of 17, the first gets y 139 and the second 156 - (20 + 34)
        // = 102, which is 0 and 37 from the top.
        textTotal += size.height();
        const QRectF labelFrame(
            OptionX, areaHeight - (gaps + textTotal), size.width() + 10, size.height());
        option.frame = Geometry::fromBottomLeftRect(labelFrame, areaHeight);
        option.textFrame = option.frame;
        m_answerTexts.append({layOutText(option.text, font, textWidth, true, false), option.frame});
        // As y runs upwards here, bottom() of the rectangle, its y plus its height, is the edge
        // seen on top.
        const double labelTop = labelFrame.bottom();
        option.marked = answer.selected;
        // The mark starts at x 19 and is 36 wide, so it ends at 55, where the text begins; its top
        // is 1 below the text's top.
        option.markFrame = Geometry::fromBottomLeftRect(
            QRectF(OptionX - 36, labelTop - 17, MarkSize.width(), MarkSize.height()), areaHeight);
        // Without published results barFrame stays empty, and that is what makes paintEvent() skip
        // the bar.
        if (isPublish) {
            option.share = answerShare(answer.userCount, model.userCount);
            option.count = countText(answer.userCount, model.userCount);
            const int countHeight = measured(font, option.count, CountWidth, 21)
                                        .boundedTo(QSize(CountWidth, 21))
                                        .height();
            // The bar and its count end at the area's right edge: in an area 670 wide the bar runs
            // from 450 to 600 and the count from 600 to 670. The bar's frame is as high as the
            // count, and paintEvent() draws the thinner bar across its middle.
            const QRectF barFrame(
                areaWidth - BarWidth - CountWidth, labelTop - countHeight, BarWidth, countHeight);
            option.barFrame = Geometry::fromBottomLeftRect(barFrame, areaHeight);
            option.countFrame = Geometry::fromBottomLeftRect(
                QRectF(barFrame.right(), barFrame.y(), CountWidth, countHeight), areaHeight);
            m_answerTexts.append(
                {layOutText(option.count, font, CountWidth, false, false), option.countFrame});
        }
        m_options.append(option);
        gaps += OptionGap;
    }
}

void VoteQaCellView::addPictureOptions(const VoteQaModel &model, bool isPublish)
{
    const int areaHeight = m_ansViewFrame.height();
    const qsizetype count = model.imageAnsList.size();
    for (qsizetype i = 0; i < count; ++i) {
        const VoteAnsInfoBean &answer = model.imageAnsList.at(i);
        Option option;
        // Four columns start at x 52, 204, 356 and 508. With six options the first four are raised
        // by 135 to the upper row, and the last two stand below at 52 and 204. Only two rows are
        // provided for, which fits the model's limit of eight options.
        const QRectF containerFrame(double(i % 4) * PictureStep + PictureLeft,
                                    count > 4 && i < 4 ? PictureContainerHeight : 0,
                                    100,
                                    PictureContainerHeight);
        option.frame = Geometry::fromBottomLeftRect(containerFrame, areaHeight);
        option.pictureFrame
            = Geometry::fromBottomLeftRect(QRectF(0, 35, 100, 100), PictureContainerHeight)
                  .translated(option.frame.topLeft());
        // The slot is moved into the cell's coordinates, because pictureArrived() repaints by it
        // and paintEvent() draws it without adding the area's offset.
        addPicture(int(i),
                   option.pictureFrame.translated(m_ansViewFrame.topLeft()),
                   Qt::AlignCenter,
                   answer.ansImagePath,
                   answer.ansImgUrlList);

        option.text = isPublish ? answer.ansNum + QLatin1Char(':')
                                      + countText(answer.userCount, model.userCount)
                                : answer.ansNum;
        option.textFrame
            = Geometry::fromBottomLeftRect(
                  isPublish ? QRectF(0, 0, 100, 30) : QRectF(35, 0, 30, 30), PictureContainerHeight)
                  .translated(option.frame.topLeft());
        m_answerTexts.append(
            {layOutText(option.text, optionFont(), option.textFrame.width(), true, true),
             option.textFrame});

        option.marked = answer.selected;
        // The mark is centred on the picture, not on the whole container: (135 - 16 + 35) / 2 = 77
        // puts its middle at 85, the middle of a picture that runs from 35 to 135.
        option.markFrame = Geometry::fromBottomLeftRect(
            QRectF(containerFrame.x() - 36,
                   containerFrame.y() + (PictureContainerHeight - MarkSize.height() + 35) / 2,
                   MarkSize.width(),
                   MarkSize.height()),
            areaHeight);
        m_options.append(option);
    }
}

void VoteQaCellView::addPicture(int index,
                                const QRect &frame,
                                Qt::Alignment alignment,
                                const QString &localPath,
                                const QStringList &addresses)
{
    // The empty slot has to be there before the load starts, since a cached picture is delivered
    // before loadPicture() returns and pictureArrived() looks for the slot by its index.
    m_pictures.append({index, frame, alignment, QImage()});
    const qreal ratio = devicePixelRatioF();
    if (addresses.size() >= 2) {
        const QString key = drawnKey(addresses.first(), frame.size(), ratio);
        if (const QImage *drawn = drawnPictures().object(key)) {
            m_pictures.last().image = *drawn;
            return;
        }
        // The answer may come after the cell is gone or shows another question; the pointer covers
        // the first case and the generation the second.
        QPointer<VoteQaCellView> self(this);
        const quint64 generation = m_generation;
        VotePictureLoader::loadPicture(
            addresses.first(), this, [self, index, generation, key](const QImage &image) {
                if (self)
                    self->pictureArrived(index, generation, key, image);
            });
    } else if (!localPath.isEmpty()) {
        // A file this user chose: the same path chosen again after a change is read again.
        const QString source
            = QStringLiteral("file:%1@%2")
                  .arg(localPath,
                       QString::number(QFileInfo(localPath).lastModified().toMSecsSinceEpoch()));
        const QString key = drawnKey(source, frame.size(), ratio);
        if (const QImage *drawn = drawnPictures().object(key)) {
            m_pictures.last().image = *drawn;
            return;
        }
        pictureArrived(index, m_generation, key, VotePictureLoader::readLocalFile(localPath));
    }
}

void VoteQaCellView::pictureArrived(int index,
                                    quint64 generation,
                                    const QString &key,
                                    const QImage &image)
{
    if (generation != m_generation || image.isNull())
        return;
    for (Picture &picture : m_pictures) {
        if (picture.index != index)
            continue;
        const qreal ratio = devicePixelRatioF();
        // Scaled to device pixels and then marked with the ratio. At ratio 2 a picture of 800 by
        // 400 in a frame of 100 by 100 becomes 200 by 100 pixels and is painted 100 by 50. The
        // premultiplied format is quick for QPainter to draw.
        QImage drawn = image
                           .scaled(picture.frame.size() * ratio,
                                   Qt::KeepAspectRatio,
                                   Qt::SmoothTransformation)
                           .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        drawn.setDevicePixelRatio(ratio);
        drawnPictures().insert(
            key, new QImage(drawn), int(std::max<qsizetype>(1, drawn.sizeInBytes() / 1024)));
        picture.image = drawn;
        update(picture.frame);
        return;
    }
}

bool VoteQaCellView::hasPicture(int index) const
{
    // A slot alone is not enough: while its picture is loading, or after a failed load, the answer
    // is false.
    return std::any_of(m_pictures.begin(), m_pictures.end(), [index](const Picture &picture) {
        return picture.index == index && !picture.image.isNull();
    });
}

QStringList VoteQaCellView::shownTexts() const
{
    QStringList texts;
    for (const QList<LaidText> *list : {&m_texts, &m_answerTexts}) {
        for (const LaidText &text : *list)
            texts << text.layout->text();
    }
    return texts;
}

void VoteQaCellView::paintEvent(QPaintEvent *event)
{
    if (!m_model)
        return;
    const QRect dirty = event->rect();
    QPainter painter(this);
    painter.setPen(Qt::white);
    const auto drawText = [&](const LaidText &text, const QPoint &offset) {
        const QRect frame = text.frame.translated(offset);
        if (!frame.intersects(dirty))
            return;
        // A text is seen only within its frame, as a label would show it.
        painter.save();
        // Intersecting keeps the clip set for the answer area below, so an option's text is cut at
        // both its own frame and the area.
        painter.setClipRect(frame, Qt::IntersectClip);
        text.layout->draw(&painter, frame.topLeft());
        painter.restore();
    };
    for (const LaidText &text : m_texts)
        drawText(text, QPoint());
    for (const Picture &picture : m_pictures) {
        if (picture.index >= 0 || picture.image.isNull() || !picture.frame.intersects(dirty))
            continue;
        // The image's size is in device pixels, while the painter works in logical ones.
        const QSize size
            = (QSizeF(picture.image.size()) / picture.image.devicePixelRatio()).toSize();
        painter.drawImage(
            QStyle::alignedRect(layoutDirection(), picture.alignment, size, picture.frame),
            picture.image);
    }

    // The answer area shows nothing beyond its bounds.
    if (!m_ansViewFrame.intersects(dirty))
        return;
    painter.setClipRect(m_ansViewFrame);
    const QPoint area = m_ansViewFrame.topLeft();
    for (const Picture &picture : m_pictures) {
        if (picture.index < 0 || picture.image.isNull() || !picture.frame.intersects(dirty))
            continue;
        const QSize size
            = (QSizeF(picture.image.size()) / picture.image.devicePixelRatio()).toSize();
        painter.drawImage(
            QStyle::alignedRect(layoutDirection(), picture.alignment, size, picture.frame),
            picture.image);
    }
    for (const LaidText &text : m_answerTexts)
        drawText(text, area);
    CustomSliderCell bar;
    bar.setSliderHeight(BarHeight);
    bar.setSliderBarRadius(BarHeight / 2.0);
    bar.setSliderKnobWidth(0);
    bar.setMinValue(0);
    bar.setMaxValue(1);
    bar.setSliderBackgroundColor(cellColour(79, 84, 102));
    bar.setSliderProgressColor(cellColour(47, 154, 255));
    for (const Option &option : m_options) {
        if (option.marked && option.markFrame.translated(area).intersects(dirty))
            painter.drawImage(option.markFrame.translated(area), rightMarkImage());
        // The bar is drawn from x 0, so the painter is moved to its frame. In a frame 17 high the
        // 10 high bar starts at 3.5.
        const QRect barFrame = option.barFrame.translated(area);
        if (barFrame.isEmpty() || !barFrame.intersects(dirty))
            continue;
        // Drawn as the flat slider draws its bar, across the middle of the bar's frame.
        bar.setDoubleValue(option.share);
        painter.save();
        painter.translate(barFrame.topLeft());
        bar.drawBarInside(
            &painter,
            QRectF(0, (barFrame.height() - BarHeight) / 2.0, barFrame.width(), BarHeight),
            true,
            barFrame.width());
        painter.restore();
    }
}

std::optional<int> VoteQaCellView::pictureAt(const QPoint &point) const
{
    // The result is -1 for the stem's picture and 0 or more for an option. The flag has to be
    // asked as well, because the stem's frame is set even when there is no picture.
    if (m_quesImageShown && m_quesImageFrame.contains(point))
        return -1;
    // Options that reach beyond the area are clipped when painted, so they cannot be clicked there
    // either. Text options have an empty pictureFrame and match no point.
    if (!m_ansViewFrame.contains(point))
        return std::nullopt;
    const QPoint inArea = point - m_ansViewFrame.topLeft();
    for (qsizetype i = 0; i < m_options.size(); ++i) {
        if (m_options[i].pictureFrame.contains(inArea))
            return int(i);
    }
    return std::nullopt;
}

void VoteQaCellView::mousePressEvent(QMouseEvent *event)
{
    m_pressedPicture.reset();
    if (event->button() == Qt::LeftButton)
        m_pressedPicture = pictureAt(event->position().toPoint());
    // A press beside the pictures goes to the base class, which leaves it to the parent widget.
    if (!m_pressedPicture) {
        QWidget::mousePressEvent(event);
        return;
    }
    event->accept();
}

void VoteQaCellView::mouseReleaseEvent(QMouseEvent *event)
{
    // Taken and cleared first, so one press can lead to one click at most, whichever way this
    // method ends.
    const std::optional<int> pressed = m_pressedPicture;
    m_pressedPicture.reset();
    if (event->button() != Qt::LeftButton || !pressed) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    // A click is a press and a release on the same picture.
    if (pictureAt(event->position().toPoint()) != pressed)
        return;
    if (*pressed < 0)
        showQuesBigPhoto();
    else
        showBigPhoto(*pressed);
}

void VoteQaCellView::editButtonClick()
{
    if (m_editCallBack)
        m_editCallBack();
}

void VoteQaCellView::deleteButtonClick()
{
    if (m_deleteCallBack)
        m_deleteCallBack();
}

void VoteQaCellView::openPhoto(const QStringList &addresses)
{
    if (addresses.size() <= 1)
        return;
    // A cell has one photo window at a time; opening another picture replaces it.
    delete m_photoWindow;
    m_photoWindow = VotePhotoWindow::withAddress(addresses.last());
    m_photoWindow->show();
    m_photoWindow->raise();
}

void VoteQaCellView::showBigPhoto(int index)
{
    // The index was found when the row was laid out, and the shared model's list may have become
    // shorter since.
    if (!m_model || index < 0 || index >= m_model->imageAnsList.size())
        return;
    openPhoto(m_model->imageAnsList.at(index).ansImgUrlList);
}

void VoteQaCellView::showQuesBigPhoto()
{
    if (m_model)
        openPhoto(m_model->qInfoBean.quesImgUrlList);
}
