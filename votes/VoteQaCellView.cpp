#include "votes/VoteQaCellView.h"

#include "platform/ImageCatalogue.h"
#include "platform/Localized.h"
#include "ui/CustomSlider.h"
#include "ui/Geometry.h"
#include "ui/SystemFont.h"
#include "votes/VotePictureLoader.h"

#include <QAbstractButton>
#include <QFontMetrics>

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
constexpr int CountWidth = 70;
constexpr int PictureStep = 152;
constexpr int PictureLeft = 52;
constexpr int PictureContainerHeight = 135;

// Measures text wrapped within width (anywhere, as the cells wrap at characters).
QSize measured(const QFont &font, const QString &text, int width, int height = INT_MAX / 2)
{
    return QFontMetrics(font)
        .boundingRect(QRect(0, 0, width, height), Qt::TextWrapAnywhere, text)
        .size();
}

// The cells' text font, looked up once.
const QFont &cellFont()
{
    static const QFont font = SystemFont::fontNamed(QStringLiteral("PingFang SC"), 12);
    return font;
}

// White text on no background, by palette: a style sheet per label would cost a style
// resolution for every label of every row.
QLabel *cellLabel(const QString &text, QWidget *parent, Qt::Alignment alignment)
{
    auto *label = new QLabel(parent);
    label->show();
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setWordWrap(true);
    label->setAlignment(alignment | Qt::AlignTop);
    label->setFont(cellFont());
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(palette);
    return label;
}

QLabel *rightMark(QWidget *parent, const QRect &frame, bool shown)
{
    static const QPixmap right = ImageCatalogue::imageNamed(QStringLiteral("正确"), QSize(36, 16));
    auto *mark = new QLabel(parent);
    mark->setObjectName("rightMark");
    mark->setGeometry(frame);
    mark->setPixmap(right);
    mark->setVisible(shown);
    return mark;
}

// The full-size button over a picture: it takes clicks and draws nothing.
class CellPictureButton : public QAbstractButton
{
public:
    using QAbstractButton::QAbstractButton;

protected:
    void paintEvent(QPaintEvent *) override {}
};

void showPictureIn(QLabel *view, const QString &localPath, const QStringList &addresses)
{
    QPointer<QLabel> guard(view);
    auto show = [guard](const QImage &image) {
        if (guard && !image.isNull())
            guard->setPixmap(QPixmap::fromImage(
                image.scaled(guard->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    };
    if (addresses.size() >= 2)
        VotePictureLoader::loadPicture(addresses.first(), view, show);
    else if (!localPath.isEmpty())
        show(VotePictureLoader::readLocalFile(localPath));
}

} // namespace

VoteQaCellView::VoteQaCellView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("qaCell");
    resize(CellWidth, 100);
    m_typeLabel = cellLabel(QString(), this, Qt::AlignLeft);
    m_typeLabel->setObjectName("typeLabel");
    m_typeLabel->setFont(SystemFont::systemFontOfSize(12));
    m_questLabel = cellLabel(QString(), this, Qt::AlignLeft);
    m_questLabel->setObjectName("questLabel");
    m_questLabel->setFont(SystemFont::systemFontOfSize(12));

    m_quesImageView = new QLabel(this);
    m_quesImageView->setObjectName("quesImageView");
    m_quesImageView->resize(QuestionPictureWidth, QuestionPictureHeight);
    m_quesImageView->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    auto *fullSize = new CellPictureButton(m_quesImageView);
    fullSize->setObjectName("quesBigPhotoButton");
    fullSize->setGeometry(m_quesImageView->rect());
    connect(fullSize, &QAbstractButton::clicked, this, &VoteQaCellView::showQuesBigPhoto);

    m_ansView = new QWidget(this);
    m_ansView->setObjectName("ansView");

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
    delete m_photoWindow;
}

double VoteQaCellView::answerShare(int64_t optionCount, int64_t questionCount)
{
    return questionCount > 0 ? double(optionCount) / double(questionCount) : 0.0;
}

QString VoteQaCellView::countText(int64_t optionCount, int64_t questionCount)
{
    return QString::asprintf("%lld", static_cast<long long>(optionCount))
           + Localized::string(QStringLiteral("人"))
           + QString::asprintf("(%.1f%%)", 100.0 * answerShare(optionCount, questionCount));
}

void VoteQaCellView::updateFramesWithModel(const std::shared_ptr<VoteQaModel> &model,
                                           int64_t row,
                                           bool isPublish)
{
    m_model = model;
    if (!model)
        return;
    m_editButton->setBorderWidth(0);
    m_deleteButton->setBorderWidth(0);
    const int height = int(std::max(model->cellHeight, 1.0));
    resize(width() > 0 ? width() : CellWidth, height);

    const QString kind = Localized::string(model->isMultiSelect ? QStringLiteral("【多选】")
                                                                : QStringLiteral("【单选】"));
    m_typeLabel->setText(kind);
    const QSize kindSize = measured(m_typeLabel->font(), kind, 60, 20).boundedTo(QSize(60, 20));
    const QRectF kindFrame(
        CellMargin, height - CellMargin - kindSize.height(), kindSize.width() + 4, 20);
    m_typeLabel->setGeometry(Geometry::fromBottomLeftRect(kindFrame, height));

    const QString title = QStringLiteral("%1、%2（%3%4）")
                              .arg(row + 1)
                              .arg(model->qInfoBean.quesText)
                              .arg(model->score)
                              .arg(Localized::string(QStringLiteral("分")));
    m_questLabel->setText(title);
    const int titleHeight = measured(m_questLabel->font(), title, TitleWidth).height();
    const QRectF titleFrame(
        kindFrame.right(), height - CellMargin - titleHeight, TitleWidth, titleHeight);
    m_questLabel->setGeometry(Geometry::fromBottomLeftRect(titleFrame, height));

    const VoteQuesInfoBean &stem = model->qInfoBean;
    const bool shown = stem.quesImgUrlList.size() >= 2 || !stem.quesImagePath.isEmpty();
    m_quesImageView->clear();
    const QRectF pictureFrame(titleFrame.x(),
                              titleFrame.y() - QuestionPictureHeight - 12,
                              QuestionPictureWidth,
                              QuestionPictureHeight);
    m_quesImageView->setGeometry(Geometry::fromBottomLeftRect(pictureFrame, height));
    m_quesImageView->setVisible(shown);
    if (shown)
        showPictureIn(m_quesImageView, stem.quesImagePath, stem.quesImgUrlList);

    const bool counted = !stem.quesImgUrlList.isEmpty() || !stem.quesImagePath.isEmpty();
    QRectF area;
    if (!counted) {
        const double areaHeight = model->cellHeight - (titleHeight + CellMargin + 12);
        area = QRectF(CellMargin, titleFrame.y() - 12 - areaHeight, AnswerAreaWidth, areaHeight);
    } else {
        const double areaHeight
            = model->cellHeight - (titleHeight + QuestionPictureHeight + CellMargin + 12 + 10);
        area = QRectF(CellMargin, pictureFrame.y() - 10 - areaHeight, AnswerAreaWidth, areaHeight);
    }
    if (area.height() < 0)
        area.setHeight(0);
    m_ansView->setGeometry(Geometry::fromBottomLeftRect(area, height));

    const QList<QWidget *> old = m_ansView->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    qDeleteAll(old);

    if (isPublish) {
        m_ansView->resize(width() - 30, m_ansView->height());
        publishAnsViewFrame(*model);
    } else {
        noPublishAnsViewFrame(*model);
    }
}

void VoteQaCellView::noPublishAnsViewFrame(const VoteQaModel &model)
{
    if (model.type == VoteQaModel::TextOptions)
        addTextOptions(model, false);
    else
        addPictureOptions(model, false);
}

void VoteQaCellView::publishAnsViewFrame(const VoteQaModel &model)
{
    if (model.type == VoteQaModel::TextOptions)
        addTextOptions(model, true);
    else
        addPictureOptions(model, true);
}

void VoteQaCellView::addTextOptions(const VoteQaModel &model, bool isPublish)
{
    const int areaHeight = m_ansView->height();
    const int areaWidth = m_ansView->width();
    const QFont &font = cellFont();
    double textTotal = 0;
    double gaps = 0;
    for (const VoteAnsInfoBean &option : model.textAnsList) {
        const QString text = option.ansNum + QLatin1Char('.') + option.ansText;
        const QSize size = measured(font, text, isPublish ? PublishedTextWidth : TitleWidth);
        textTotal += size.height();
        const QRectF labelFrame(
            OptionX, areaHeight - (gaps + textTotal), size.width() + 10, size.height());
        QLabel *label = cellLabel(text, m_ansView, Qt::AlignLeft);
        label->setObjectName("optionLabel");
        label->setGeometry(Geometry::fromBottomLeftRect(labelFrame, areaHeight));
        const double labelTop = labelFrame.bottom();
        rightMark(
            m_ansView,
            Geometry::fromBottomLeftRect(QRectF(OptionX - 36, labelTop - 17, 36, 16), areaHeight),
            option.selected);
        if (isPublish) {
            const double share = answerShare(option.userCount, model.userCount);
            const QString count = countText(option.userCount, model.userCount);
            const int countHeight
                = measured(font, count, CountWidth, 21).boundedTo(QSize(CountWidth, 21)).height();
            CustomSliderCell sliderCell;
            sliderCell.setSliderHeight(10);
            sliderCell.setSliderBarRadius(5);
            sliderCell.setSliderKnobWidth(0);
            sliderCell.setMinValue(0);
            sliderCell.setMaxValue(1);
            sliderCell.setDoubleValue(share);
            sliderCell.setSliderBackgroundColor(cellColour(79, 84, 102));
            sliderCell.setSliderProgressColor(cellColour(47, 154, 255));
            auto *bar = new CustomSlider(sliderCell, m_ansView);
            bar->setObjectName("shareBar");
            const QRectF barFrame(
                areaWidth - BarWidth - CountWidth, labelTop - countHeight, BarWidth, countHeight);
            bar->setGeometry(Geometry::fromBottomLeftRect(barFrame, areaHeight));
            bar->setEnabled(false);
            bar->show();
            QLabel *countLabel = cellLabel(count, m_ansView, Qt::AlignLeft);
            countLabel->setObjectName("countLabel");
            countLabel->setWordWrap(false);
            countLabel->setGeometry(Geometry::fromBottomLeftRect(
                QRectF(barFrame.right(), barFrame.y(), CountWidth, countHeight), areaHeight));
        }
        gaps += OptionGap;
    }
}

void VoteQaCellView::addPictureOptions(const VoteQaModel &model, bool isPublish)
{
    const int areaHeight = m_ansView->height();
    const qsizetype count = model.imageAnsList.size();
    for (qsizetype i = 0; i < count; ++i) {
        const VoteAnsInfoBean &option = model.imageAnsList.at(i);
        const QRectF containerFrame(double(i % 4) * PictureStep + PictureLeft,
                                    count > 4 && i < 4 ? PictureContainerHeight : 0,
                                    100,
                                    PictureContainerHeight);
        auto *container = new QWidget(m_ansView);
        container->setObjectName(QStringLiteral("pictureOption%1").arg(i));
        container->setGeometry(Geometry::fromBottomLeftRect(containerFrame, areaHeight));

        auto *picture = new QLabel(container);
        picture->setObjectName("pictureView");
        picture->setAlignment(Qt::AlignCenter);
        picture->setGeometry(
            Geometry::fromBottomLeftRect(QRectF(0, 35, 100, 100), PictureContainerHeight));
        picture->show();
        showPictureIn(picture, option.ansImagePath, option.ansImgUrlList);
        auto *fullSize = new CellPictureButton(container);
        fullSize->setObjectName("bigPhotoButton");
        fullSize->setGeometry(picture->geometry());
        fullSize->show();
        const int index = int(i);
        connect(fullSize, &QAbstractButton::clicked, this, [this, index] { showBigPhoto(index); });

        const QString caption = isPublish ? option.ansNum + QLatin1Char(':')
                                                + countText(option.userCount, model.userCount)
                                          : option.ansNum;
        QLabel *label = cellLabel(caption, container, Qt::AlignHCenter);
        label->setObjectName("captionLabel");
        label->setGeometry(Geometry::fromBottomLeftRect(
            isPublish ? QRectF(0, 0, 100, 30) : QRectF(35, 0, 30, 30), PictureContainerHeight));

        rightMark(m_ansView,
                  Geometry::fromBottomLeftRect(
                      QRectF(containerFrame.x() - 36,
                             containerFrame.y() + (PictureContainerHeight - 16 + 35) / 2,
                             36,
                             16),
                      areaHeight),
                  option.selected);
        container->show();
    }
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
    delete m_photoWindow;
    m_photoWindow = VotePhotoWindow::withAddress(addresses.last());
    m_photoWindow->show();
    m_photoWindow->raise();
}

void VoteQaCellView::showBigPhoto(int index)
{
    if (!m_model || index < 0 || index >= m_model->imageAnsList.size())
        return;
    openPhoto(m_model->imageAnsList.at(index).ansImgUrlList);
}

void VoteQaCellView::showQuesBigPhoto()
{
    if (m_model)
        openPhoto(m_model->qInfoBean.quesImgUrlList);
}
