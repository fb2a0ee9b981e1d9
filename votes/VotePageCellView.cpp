/*
 * Lays out one row of the paper list and passes its clicks on to the owner's callbacks. The
 * constructor makes the labels and buttons once and gives the titles that stay fixed;
 * updateStatus() then shows, titles and places them for the paper's state, and can be called again
 * when that state changes. Until its first call with a known state the buttons stand on top of one
 * another at x 0. The owner writes the title, time and score through the label getters.
 */
#include "votes/VotePageCellView.h"

#include "platform/Localized.h"

namespace {

QColor rowColour(int r, int g, int b)
{
    // The channels are divided by 256, not 255, so 255 gives 0.996 and not a full 1.0.
    return QColor::fromRgbF(float(r / 256.0), float(g / 256.0), float(b / 256.0));
}

const QColor RowBlue = rowColour(47, 154, 255);
const QColor RowGrey = rowColour(79, 84, 102);
// The rightmost button's x; the others step left from it.
constexpr int RightmostX = 630;
constexpr int ButtonTop = 31;

QLabel *rowLabel(QWidget *parent, const char *name, const QRect &frame, int pixelSize)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setGeometry(frame);
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(QStringLiteral("color: white; font-size: %1px;").arg(pixelSize));
    return label;
}

CustomButton *rowButton(QWidget *parent, const char *name, int width, const QColor &fill)
{
    auto *button = new CustomButton(QRect(0, ButtonTop, width, 28), parent);
    button->setObjectName(name);
    button->setBorderWidth(0);
    button->setTextAlignment(Qt::AlignHCenter);
    button->loadEnableBgColor(fill, Qt::transparent);
    button->setTextEnable(true);
    return button;
}

void setTitle(CustomButton *button, const char *key)
{
    button->setTextString(Localized::string(QString::fromUtf8(key)));
}

} // namespace

VotePageCellView::VotePageCellView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("pageCell");
    resize(700, RowHeight);
    m_voteTitleLabel = rowLabel(this, "voteTitleLabel", QRect(20, 16, 330, 24), 15);
    m_timeLabel = rowLabel(this, "timeLabel", QRect(20, 50, 150, 20), 12);
    m_scoreLabel = rowLabel(this, "scoreLabel", QRect(180, 50, 150, 20), 12);
    m_stateLabel = rowLabel(this, "stateLabel", QRect(0, ButtonTop, 90, 28), 12);
    m_stateLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_publishButton = rowButton(this, "publishButton", 72, RowBlue);
    m_editButton = rowButton(this, "editButton", 52, RowGrey);
    m_previewButton = rowButton(this, "previewButton", 52, RowGrey);
    m_deleteButton = rowButton(this, "deleteButton", 52, RowGrey);
    m_exportButton = rowButton(this, "exportButton", 52, RowGrey);
    setTitle(m_editButton, "编辑");
    setTitle(m_deleteButton, "删除");
    setTitle(m_exportButton, "导出");
    const std::pair<CustomButton *, void (VotePageCellView::*)()> actions[] = {
        {m_publishButton, &VotePageCellView::publishButtonClick},
        {m_editButton, &VotePageCellView::editButtonClick},
        {m_previewButton, &VotePageCellView::previewButtonClick},
        {m_deleteButton, &VotePageCellView::deleteButtonClick},
        {m_exportButton, &VotePageCellView::exportButtonClick},
    };
    for (const auto &[button, action] : actions)
        connect(button, &QAbstractButton::clicked, this, action);
}

void VotePageCellView::updateStatus(int64_t status)
{
    // Stored before the range check, so status() reports even an unknown value such as 0 or 5,
    // while the row keeps the look it had.
    m_status = status;
    if (status < NotPublished || status > ResultsPublished)
        return;
    const bool unpublished = status == NotPublished;
    m_deleteButton->setVisible(unpublished);
    m_editButton->setVisible(unpublished);
    m_publishButton->setVisible(status != ResultsPublished);
    m_stateLabel->setVisible(!unpublished);
    m_exportButton->setVisible(true);
    m_previewButton->setVisible(true);
    setTitle(m_previewButton, unpublished ? "预览" : "查看");
    // This is the one button whose fill changes with the state, so its colours are loaded again on
    // each call.
    m_previewButton->loadEnableBgColor(unpublished ? RowGrey : RowBlue, Qt::transparent);
    m_previewButton->setTextEnable(true);
    m_previewButton->updateLayer();
    m_previewButton->update();

    // Only x changes. The step is counted from the right neighbour's current x, so that neighbour
    // has to be placed first and each chain runs from right to left.
    auto placeLeftOf = [](QWidget *widget, const QWidget *right, int step) {
        widget->move(right->x() - step, widget->y());
    };
    switch (status) {
    case NotPublished:
        setTitle(m_publishButton, "发布试卷");
        // Delete stands at 630, export at 570, preview at 510, edit at 450 and publish at 370. A
        // step of 60 is a width of 52 and a gap of 8; publish is 72 wide and needs 80 for the same
        // gap.
        m_deleteButton->move(RightmostX, m_deleteButton->y());
        placeLeftOf(m_exportButton, m_deleteButton, 60);
        placeLeftOf(m_previewButton, m_exportButton, 60);
        placeLeftOf(m_editButton, m_previewButton, 60);
        placeLeftOf(m_publishButton, m_editButton, 80);
        return;
    case Answering:
    case Ended:
        setTitle(m_publishButton, status == Answering ? "结束答题" : "发布结果");
        m_stateLabel->setText(Localized::string(
            status == Answering ? QStringLiteral("答题中") : QStringLiteral("答题已结束")));
        // Export takes the place of the hidden delete button at 630; preview follows at 570,
        // publish at 490 and the label at 390. The label is 90 wide, so its right-aligned text
        // ends 10 before the publish button.
        m_exportButton->move(RightmostX, m_exportButton->y());
        placeLeftOf(m_previewButton, m_exportButton, 60);
        placeLeftOf(m_publishButton, m_previewButton, 80);
        placeLeftOf(m_stateLabel, m_publishButton, 100);
        return;
    // Only ResultsPublished gets here, as the range check turned other values away. Publish is
    // hidden, so the label steps from the preview button: 570 - 100 = 470.
    default:
        m_stateLabel->setText(Localized::string(QStringLiteral("结果已发布")));
        m_exportButton->move(RightmostX, m_exportButton->y());
        placeLeftOf(m_previewButton, m_exportButton, 60);
        placeLeftOf(m_stateLabel, m_previewButton, 100);
        return;
    }
}

void VotePageCellView::publishButtonClick()
{
    if (m_publishCallBack)
        m_publishCallBack();
}

void VotePageCellView::editButtonClick()
{
    if (m_editCallBack)
        m_editCallBack();
}

void VotePageCellView::previewButtonClick()
{
    if (m_previewCallBack)
        m_previewCallBack();
}

void VotePageCellView::deleteButtonClick()
{
    if (m_deleteCallBack)
        m_deleteCallBack();
}

void VotePageCellView::exportButtonClick()
{
    if (m_exportCallBack)
        m_exportCallBack();
}
