/*
 * Builds and drives the windows of an answer card: the teacher's set-up and its notice, the
 * running card with its live figures, and the student's answering and result windows. Choices are
 * kept as a set of zero-based option positions; a click changes the set, and the buttons are then
 * recoloured from it. A successful publish hands the set-up window's CardDataConnectModel to a
 * completion callback, while the running window feeds submit notifications into the model it is
 * given and redraws from it. The student's windows fill themselves when setStuModel is called.
 * Constructors lay out their content before loading the title strip, which shows the window.
 */
#include "platform/Localized.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "tools/AnswerCardHeaderCell.h"
#include "tools/AnswerCardWindowController.h"
#include "tools/AnswerStuCardWindowController.h"
#include "tools/AnswerStuResWindowController.h"
#include "tools/AnswerTimerWindowController.h"
#include "tools/CardAnswerLabel.h"
#include "tools/CardKindButton.h"
#include "tools/CardRateView.h"
#include "tools/ToolBoxDataManager.h"
#include "ui/CommonTitleBarViewController.h"
#include "ui/CommonTitleView.h"
#include "ui/Geometry.h"
#include "ui/SystemFont.h"
#include "ui/TitleBar.h"
#include "ui/Toast.h"
#include "ui/WindowPlacement.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QStyledItemDelegate>

#include <algorithm>

namespace {

// The radius in makeOptionButton and the steps in optionOrigin both derive from this side, but the
// 240 in optionOrigin is four of these sides written out, so the two have to change together.
constexpr int OptionSide = 60;
const QColor ChosenColour(36, 203, 124);
const QColor UnchosenColour(79, 84, 102);
const QColor ActionBlue(47, 154, 255);
const QColor ActionDisabled(71, 75, 89);
const QColor ActionDisabledText(120, 123, 128);
const QColor CountDisabled(79, 84, 102);
const QColor CaptionGrey(169, 173, 179);
const QColor WrongRed(234, 73, 75);
const QColor BottomBar(64, 66, 73);
const QColor Separator(41, 46, 56);
const QColor TableBackground(56, 59, 66);

// The windows' content lies under the 30-point title strip the windows get as they load; their
// figures are given from the top of the content.
constexpr int Top = TitleBar::StripHeight;

// The set-up window: 420 × 300 of content; the kind buttons along the top, the options in their
// area, the count buttons under it and 发布 at the bottom.
constexpr QSize SetUpSize(420, 300);
constexpr int KindTop = 24;
// With the pitch of 112 the three kind buttons start at x = 60, 172 and 284.
constexpr int KindLeft = 60;
constexpr int KindPitch = 112;
// The height of 140 holds two rows of 60-point options with 20 points between them, which is what
// the row heights in optionOrigin count on.
constexpr QRect AnswerNumFrame(30, 68, 360, 140);
constexpr QRect DelFrame(170, 214, 30, 30);
constexpr QRect AddFrame(220, 214, 30, 30);
constexpr QRect ReleaseFrame(150, 258, 120, 30);
// The notice over it while another card runs.
constexpr QSize ExistSize(300, 140);
constexpr QRect ExistTextFrame(20, 16, 260, 60);
constexpr QRect SureFrame(34, 90, 100, 30);
constexpr QRect CancelFrame(166, 90, 100, 30);
// The running card: three figures along the top, the rates under them, the answers' table and
// the bar with the button at the bottom.
constexpr QSize RunningSize(680, 480);
// Three figures of 200 points each and 40 points on either side fill the width of 680.
constexpr int FigureLeft = 40;
constexpr int FigureWidth = 200;
constexpr int FigureCaptionTop = 16;
constexpr int FigureValueTop = 36;
constexpr QRect StatisticalFrame(20, 76, 640, 82);
constexpr QRect TableFrame(20, 172, 640, 240);
// The bar ends at 424 + 56 = 480, the bottom of the content.
constexpr QRect BottomFrame(0, 424, 680, 56);
// Measured inside the bottom bar, not the window, so it is used without below(). It sits in the
// middle of the bar: 250 + 180 + 250 = 680 across and 12 + 32 + 12 = 56 down.
constexpr QRect StopFrame(250, 12, 180, 32);
// The student's answering window: the options' area and 提交.
constexpr QSize AnsweringSize(420, 260);
constexpr QRect AnsFrame(30, 28, 360, 140);
constexpr QRect CompleteFrame(150, 204, 120, 30);
// The student's result: the rates, a separator, the right and own answers on one row either side
// of the middle, and the verdict under them. A card of three or four letters has one row of
// rates at the area's top: what lies under the area moves up by the empty second row and the
// window is that much shorter.
constexpr QSize ResultSize(420, 300);
// The height of the first row above the area's bottom, and so also the height that falls empty
// when there is no second row. setStuModel passes it to placeUnderRates for cards of three or four
// options.
constexpr int ResultSecondRow = 102;
constexpr QRect ResFrame(30, 20, 360, 184);
constexpr QRect SeperateFrame(20, 220, 380, 1);
// Also fixes the place of the right answer: placeUnderRates puts that label one width further
// left, at 226 - 174 = 52.
constexpr QRect MyAnsFrame(226, 236, 174, 16);
constexpr QRect RemindFrame(20, 264, 380, 20);

// The answers' table draws its texts 30 points in, under the header titles.
class IndentedCellDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter,
               const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        // The option arrives const, so a copy is changed. Only the left edge moves; the right edge
        // stays, and a long name has that much less room before the end of its column.
        QStyleOptionViewItem indented = option;
        indented.rect.adjust(AnswerCardHeaderCell::TitleIndent, 0, 0, 0);
        QStyledItemDelegate::paint(painter, indented, index);
    }
};

// The Chinese text itself is the lookup key, so changing a literal at a call also changes which
// entry of the string table it asks for.
QString text(const char *key)
{
    return Localized::string(QString::fromUtf8(key));
}

// For frames of the window's direct children only. A widget inside another child, such as the stop
// button in the bottom bar, is already placed relative to its parent and would be shifted twice.
QRect below(const QRect &frame)
{
    return frame.translated(0, Top);
}

// Gives the window the dark title strip and returns the strip. The strip shows the window and
// places one nobody has placed over the middle of the room once it has grown it by its own height.
CommonTitleView *loadTitle(QWidget *window, const QVariant &title)
{
    return TitleBar::resetTitleBarWithString(window, title);
}

// "答题卡" in grey, then the rest in the strip's own colour.
AttributedString cardTitle(const QString &rest)
{
    AttributedString title;
    title.append(text("答题卡"), CaptionGrey, SystemFont::fontNamed("PingFang SC", 12));
    title.append(rest);
    return title;
}

void colourOption(CustomButton *button, bool chosen)
{
    // The checked state is set here as well as the colour, because a checkable button flips itself
    // before it reports a click. Pressing the chosen option of a single-choice card again would
    // otherwise leave it unchecked although its position is still in the set.
    button->setChecked(chosen);
    button->setBackgroundColor(chosen ? ChosenColour : UnchosenColour);
    button->updateLayer();
}

// An option: a 60-point disc, grey until chosen, with its letter or, on a true/false card, its
// picture.
CustomButton *makeOptionButton(const QString &title, const QString &picture, QWidget *parent)
{
    auto *button = new CustomButton(QRect(0, 0, OptionSide, OptionSide), parent);
    button->setCheckable(true);
    button->setBorderWidth(0);
    button->setCornerRadius(OptionSide / 2.0);
    // Without a picture the title is drawn as the letter. With one the title becomes the
    // accessible name, since the button then has no text to read out, and the same picture serves
    // for both the enabled and the disabled state.
    if (picture.isEmpty()) {
        button->setTitle(title, Qt::white, 20, Qt::AlignCenter);
        button->setFont(SystemFont::fontNamed("PingFang SC", 20));
    } else {
        button->setAccessibleName(title);
        button->loadEnableImage(picture, picture);
        button->setImageEnable(true);
    }
    colourOption(button, false);
    return button;
}

// The cards' action buttons (发布, 提交, 停止作答并公布答案): no border, centred title, white on
// blue while they can be pressed, grey on dark grey while they cannot.
CustomButton *makeActionButton(const QString &title, const QRect &frame, QWidget *parent)
{
    auto *button = new CustomButton(frame, parent);
    button->setBorderWidth(0);
    button->setCornerRadius(4);
    // Both pairs are given as enabled, then disabled. They are loaded once here, and
    // setActionEnabled later only switches between the states, so a button with other colours,
    // like 取消, replaces the pairs before it is enabled.
    button->loadEnableTextColor(Qt::white, ActionDisabledText);
    button->loadEnableBgColor(ActionBlue, ActionDisabled);
    button->setTitle(title, Qt::white, 14, Qt::AlignCenter);
    return button;
}

// Callers set the state explicitly after making a button; makeActionButton leaves that choice to
// them.
void setActionEnabled(CustomButton *button, bool enabled)
{
    button->setTextEnable(enabled);
    button->setTextString(button->text());
    button->updateLayer();
}

// The set-up window's two count buttons: a 30-point disc with a plus or a minus, blue while it
// can be pressed, grey while it cannot.
CustomButton *makeCountButton(const QString &enableImage,
                              const QString &disableImage,
                              const QRect &frame,
                              QWidget *parent)
{
    auto *button = new CustomButton(frame, parent);
    button->setBorderWidth(0);
    button->setCornerRadius(15);
    button->loadEnableImage(enableImage, disableImage);
    button->loadEnableBgColor(ActionBlue, CountDisabled);
    button->setImageEnable(true);
    button->updateLayer();
    return button;
}

QLabel *makeLabel(QWidget *parent, const QRect &frame, const QColor &colour, qreal size)
{
    auto *label = new QLabel(parent);
    label->setGeometry(frame);
    // Plain text keeps a string that happens to contain tags from being laid out as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(SystemFont::systemFontOfSize(size));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

// Options in rows of four, the column step spreading them over the area's width; a card of more
// than four options takes two rows (the first on top), a true/false card its pair from the
// second column. The places are measured from the area's bottom left.
QPoint optionOrigin(int position, int count, const QWidget *area)
{
    // An area 360 wide gives (360 - 240) / 3 + 60 = 100, so four columns start at 0, 100, 200 and
    // 300 and the last one ends at the right edge.
    const int step = (area->width() - 240) / 3 + OptionSide;
    QPoint origin;
    // In an area 360 × 140 a pair goes to x = 100 and 200, 40 up from the bottom, which centres it
    // both ways. With six options, position 5 falls in column 5 % 4 = 1 of the lower row, at x =
    // 100 and height 0, while positions 0 to 3 stand at height 80.
    if (count == 2)
        origin = {(position + 1) * step, 40};
    else
        origin = {(position % 4) * step, count < 5 ? 40 : (position < 4 ? 80 : 0)};
    // Qt counts y downwards, so the height above the bottom is turned round: 80 up in an area of
    // 140 puts a 60-point disc's top at 140 - 80 - 60 = 0.
    return Geometry::fromBottomLeftRect(QRectF(origin, QSizeF(OptionSide, OptionSide)),
                                        area->height())
        .topLeft();
}

} // namespace

// --- set-up ----------------------------------------------------------------------------------------

AnswerCardWindowController::AnswerCardWindowController(const QString &nibName, QWidget *parent)
    : ToolWindow(nibName, SetUpSize, parent)
{
    setWindowTitle(text("答题卡"));
    int x = KindLeft;
    for (auto [button, key] : {std::pair{&m_singleButton, "单选题"},
                               std::pair{&m_multiButton, "多选题"},
                               std::pair{&m_trueFalseButton, "判断题"}}) {
        *button = new CardKindButton(text(key), this);
        (*button)->move(x, Top + KindTop);
        x += KindPitch;
    }
    m_answerNumView = new QWidget(this);
    m_answerNumView->setGeometry(below(AnswerNumFrame));
    m_delButton = makeCountButton("card_del_enable", "card_del_disable", below(DelFrame), this);
    m_addButton = makeCountButton("card_add_enable", "card_add_disable", below(AddFrame), this);
    // Pictures only: a screen reader names them by what they do to the count of choices.
    m_delButton->setAccessibleName(QStringLiteral("减少"));
    m_addButton->setAccessibleName(QStringLiteral("增加"));
    m_releaseButton = makeActionButton(text("发布"), below(ReleaseFrame), this);

    connect(m_singleButton, &QAbstractButton::clicked, this, [this] { singleButtonClick(); });
    connect(m_multiButton, &QAbstractButton::clicked, this, [this] { multiButtonClick(); });
    connect(m_trueFalseButton, &QAbstractButton::clicked, this, [this] { trueFalseButtonClick(); });
    connect(m_addButton, &QAbstractButton::clicked, this, [this] { addButtonClick(); });
    connect(m_delButton, &QAbstractButton::clicked, this, [this] { delButtonClick(); });
    connect(m_releaseButton, &QAbstractButton::clicked, this, [this] { releaseButtonClick(); });
    // Fills the option area and sets the release button, so it needs the kind, count and release
    // buttons made above. It leaves the plus and minus states alone, hence the separate call after
    // it.
    changeAnswerMode();
    updateAddDelButtonsEnable();
    loadTitle(this, text("答题卡"));
}

AnswerCardWindowController::~AnswerCardWindowController()
{
    if (m_existWindow)
        m_existWindow->deleteLater();
}

// Ids start at 1 while positions start at 0, so the letter at position p is that of id p + 1. The
// full list is returned whatever the present count; callers take the part they need.
QStringList AnswerCardWindowController::realAnswers() const
{
    QStringList letters;
    for (int id = 1; id <= CardRules::MaxOptions; ++id)
        letters << CardRules::letterOf(id);
    return letters;
}

// Made on first use and kept, so the check for a running card, closing that card and publishing
// the new one all work on the same model.
std::shared_ptr<CardDataConnectModel> AnswerCardWindowController::dataModel()
{
    if (!m_dataModel)
        m_dataModel = std::make_shared<CardDataConnectModel>();
    return m_dataModel;
}

QList<CustomButton *> AnswerCardWindowController::optionButtons() const
{
    QList<CustomButton *> buttons
        = m_answerNumView->findChildren<CustomButton *>(QString(), Qt::FindDirectChildrenOnly);
    // The position property set in updateAnswerNumberView decides the order, so the result does
    // not depend on the order in which the children are found.
    std::sort(buttons.begin(), buttons.end(), [](CustomButton *a, CustomButton *b) {
        return a->property("position").toInt() < b->property("position").toInt();
    });
    return buttons;
}

// Choosing the present kind again changes nothing and so keeps the right options already marked; a
// real change clears them through changeAnswerMode.
void AnswerCardWindowController::setKind(uint64_t kind)
{
    if (kind == m_type)
        return;
    m_type = kind;
    changeAnswerMode();
}

// Brings the window in line with m_type: 0 is single choice, 1 multiple choice and 2 true/false.
// The right options are cleared because a position means something else on another kind of card.
// The count of letters is kept: with five letters set, going to true/false shows two options, and
// going back shows five again.
void AnswerCardWindowController::changeAnswerMode()
{
    m_singleButton->setChecked(m_type == 0);
    m_multiButton->setChecked(m_type == 1);
    m_trueFalseButton->setChecked(m_type == 2);
    m_addButton->setVisible(m_type != 2);
    m_delButton->setVisible(m_type != 2);
    m_answerSet.clear();
    updateAnswerNumberView();
    updateReleaseButtonState();
}

void AnswerCardWindowController::addButtonClick()
{
    // The limit is enforced here too, not just shown by the disabled picture, so the count cannot
    // pass the number of letters that realAnswers supplies.
    if (m_answerButtonCount >= uint64_t(CardRules::MaxOptions))
        return;
    ++m_answerButtonCount;
    updateAnswerNumberView();
    updateAddDelButtonsEnable();
    updateReleaseButtonState();
}

void AnswerCardWindowController::delButtonClick()
{
    // Three is the smallest card with letters. That leaves two options to the true/false kind,
    // which the student's window partly recognises by its count.
    if (m_answerButtonCount <= 3)
        return;
    --m_answerButtonCount;
    updateAnswerNumberView();
    updateAddDelButtonsEnable();
    updateReleaseButtonState();
}

// Rebuilds the option buttons from the kind and the count, then colours them from the set. Called
// when either of the two changes; a click on an option goes through refreshAnswerButtons instead,
// because rebuilding would delete the very button whose click is being handled.
void AnswerCardWindowController::updateAnswerNumberView()
{
    for (CustomButton *button : optionButtons())
        delete button;
    const bool trueFalse = m_type == 2;
    const int count = trueFalse ? 2 : int(m_answerButtonCount);
    for (int position = 0; position < count; ++position) {
        CustomButton *button
            = trueFalse ? makeOptionButton(text(position == 0 ? "√" : "x"),
                                           position == 0 ? "card_true" : "card_false",
                                           m_answerNumView)
                        : makeOptionButton(realAnswers().at(position), QString(), m_answerNumView);
        button->setProperty("position", position);
        button->move(optionOrigin(position, count, m_answerNumView));
        connect(
            button, &QAbstractButton::clicked, this, [this, position] { answerSelect(position); });
        // A child added to a parent that is already visible stays hidden until it is shown.
        button->show();
    }
    // Fewer options also drop the right ones past the end.
    std::erase_if(m_answerSet, [count](int position) { return position >= count; });
    refreshAnswerButtons();
}

// On a multiple-choice card a click toggles: erase returns 0 when the position was not marked, and
// only then is it inserted, so {0, 2} becomes {0} after a click on 2 and {0, 1, 2} after a click
// on 1. On the other kinds the click replaces the mark, and a click on the marked option keeps it,
// so one can be moved but not removed.
void AnswerCardWindowController::answerSelect(int position)
{
    if (m_type == 1) {
        if (!m_answerSet.erase(position))
            m_answerSet.insert(position);
    } else if (!m_answerSet.count(position)) {
        m_answerSet = {position};
    }
    refreshAnswerButtons();
    updateReleaseButtonState();
}

void AnswerCardWindowController::refreshAnswerButtons()
{
    for (CustomButton *button : optionButtons())
        colourOption(button, m_answerSet.count(button->property("position").toInt()) > 0);
}

void AnswerCardWindowController::updateAddDelButtonsEnable()
{
    // Both start enabled and are then switched off at their limits, so a button recovers by itself
    // as soon as the count moves away from the end of its range.
    m_addButton->setImageEnable(true);
    m_delButton->setImageEnable(true);
    if (m_answerButtonCount <= 3)
        m_delButton->setImageEnable(false);
    if (m_answerButtonCount >= uint64_t(CardRules::MaxOptions))
        m_addButton->setImageEnable(false);
    m_addButton->updateLayer();
    m_delButton->updateLayer();
}

void AnswerCardWindowController::updateReleaseButtonState()
{
    // A multiple-choice card has at least two right options, every card at least one.
    const std::size_t needed = m_type == 1 ? 2 : 1;
    setActionEnabled(m_releaseButton, m_answerSet.size() >= needed);
}

// Publishes directly when no card runs. Otherwise it only opens the notice and returns; publishing
// then goes on from the callback if the teacher agrees, and a refusal leaves this window and its
// choices as they are.
void AnswerCardWindowController::releaseButtonClick()
{
    if (!m_releaseButton->isEnabled())
        return;
    if (dataModel()->isExistCard()) {
        // A notice left from an earlier press is closed before a new one opens, so at most one
        // asks at a time.
        if (m_existWindow) {
            m_existWindow->close();
            m_existWindow->deleteLater();
        }
        m_existWindow = new AnswerExistWindowController("AnswerExistWindowController", this);
        // The answer comes later, when this window may already be gone; the guarded pointer then
        // reads as null and the callback does nothing.
        QPointer<AnswerCardWindowController> self(this);
        m_existWindow->setResultCallBack([self](bool yes) {
            if (!self || !yes)
                return;
            // The running card has to end before the new one is published, as both go through the
            // same model.
            self->dataModel()->closeCard();
            self->publishAnswers();
        });
        m_existWindow->showWindow();
        return;
    }
    publishAnswers();
}

// Gives the model the letters on show, the right ones as positions in that list, and the kind's
// type code. With four options and {1, 2} marked, it passes the first four letters with the second
// and third right. A true/false card goes out as the first two letters, the tick being position 0.
void AnswerCardWindowController::publishAnswers()
{
    const CardRules::Kind &kind = CardRules::kindOf(int(m_type));
    const int count = m_type == 2 ? 2 : int(m_answerButtonCount);
    // A shared pointer of its own, used for the publish and then passed on to the completion
    // callback after the window has closed.
    auto model = dataModel();
    if (!model->publishAnswers(realAnswers().mid(0, count), m_answerSet, kind.typeCode)) {
        // Nothing runs: the teacher keeps the choices and may publish again.
        model->clearData();
        Toast::shared()->showText(text("答题卡发布失败，请稍后重试"), this);
        return;
    }
    // Set before close(), because closeEvent reads it: otherwise the closing would count as giving
    // up and reset the started state while the new card runs.
    m_cardContinue = true;
    close();
    if (m_complete)
        m_complete(model);
}

// Closing without having published tells the tool box that no card is started. After a successful
// publish the state is left as it is, since the card goes on in another window.
void AnswerCardWindowController::closeEvent(QCloseEvent *event)
{
    if (!m_cardContinue)
        ToolBoxDataManager::sharedInstance()->setCardStarted(false);
    ToolWindow::closeEvent(event);
}

AnswerExistWindowController::AnswerExistWindowController(const QString &nibName, QWidget *parent)
    : ToolWindow(nibName, ExistSize, parent)
{
    setWindowTitle(text("提示"));
    m_remindLabel = makeLabel(this, below(ExistTextFrame), Qt::white, 13);
    m_remindLabel->setWordWrap(true);
    m_remindLabel->setText(text("当前有正在进行的答题卡，是否结束并发布新的答题卡？"));
    m_sureButton = makeActionButton(text("确定"), below(SureFrame), this);
    m_cancelButton = makeActionButton(text("取消"), below(CancelFrame), this);
    // Both can always be pressed: 确定 blue, 取消 grey.
    m_cancelButton->loadEnableBgColor(UnchosenColour, UnchosenColour);
    m_cancelButton->loadEnableTextColor(Qt::white, Qt::white);
    setActionEnabled(m_sureButton, true);
    setActionEnabled(m_cancelButton, true);
    connect(m_sureButton, &QAbstractButton::clicked, this, [this] { sureButtonClick(); });
    connect(m_cancelButton, &QAbstractButton::clicked, this, [this] { cancelButtonClick(); });
    loadTitle(this, text("提示"));
}

void AnswerExistWindowController::answer(bool yes)
{
    // The callback is copied before closing and called last, so it runs once the notice has
    // closed, and nothing here touches the window after it. That matters because the callback may
    // go on to publish and close the set-up window too.
    const auto block = m_result;
    close();
    if (block)
        block(yes);
}

// --- running card ----------------------------------------------------------------------------------

AnswerTimerWindowController::AnswerTimerWindowController(const QString &nibName, QWidget *parent)
    : ToolWindow(nibName, RunningSize, parent)
{
    // The title already needs m_seconds, as titleString writes the clock into it.
    setWindowTitle(titleString().string());
    int x = FigureLeft;
    for (auto [caption, value] : {std::pair{"答题人数", &m_ansPersonNumLabel},
                                  std::pair{"正确答案", &m_correctAnsLabel},
                                  std::pair{"正确率", &m_rateAnsLabel}}) {
        makeLabel(this, QRect(x, Top + FigureCaptionTop, FigureWidth, 16), CaptionGrey, 12)
            ->setText(text(caption));
        *value = makeLabel(this, QRect(x, Top + FigureValueTop, FigureWidth, 24), Qt::white, 18);
        x += FigureWidth;
    }
    m_ansStatisticalView = new QWidget(this);
    m_ansStatisticalView->setGeometry(below(StatisticalFrame));

    m_ansTableView = new QTableWidget(0, 2, this);
    m_ansTableView->setGeometry(below(TableFrame));
    // Replaced before the labels, resize mode and height are set, since those settings belong to
    // the header that is in place at the time.
    m_ansTableView->setHorizontalHeader(new AnswerCardHeaderCell(m_ansTableView));
    m_ansTableView->setHorizontalHeaderLabels({text("用户昵称"), text("所选答案")});
    m_ansTableView->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_ansTableView->horizontalHeader()->setFixedHeight(30);
    m_ansTableView->verticalHeader()->hide();
    m_ansTableView->verticalHeader()->setDefaultSectionSize(30);
    m_ansTableView->setShowGrid(false);
    m_ansTableView->setFrameShape(QFrame::NoFrame);
    m_ansTableView->setFocusPolicy(Qt::NoFocus);
    m_ansTableView->setSelectionMode(QAbstractItemView::NoSelection);
    m_ansTableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_ansTableView->setFont(SystemFont::fontNamed("PingFang SC", 12));
    // The rows on the window's colour, their texts in line with the header titles.
    m_ansTableView->setStyleSheet(QStringLiteral("QTableWidget { background: %1; color: white; }")
                                      .arg(TableBackground.name()));
    m_ansTableView->setItemDelegate(new IndentedCellDelegate(m_ansTableView));

    m_bottomView = new QWidget(this);
    m_bottomView->setGeometry(below(BottomFrame));
    m_bottomView->setAutoFillBackground(true);
    QPalette bar = m_bottomView->palette();
    bar.setColor(QPalette::Window, BottomBar);
    m_bottomView->setPalette(bar);
    m_stopButton = makeActionButton(text("停止作答并公布答案"), StopFrame, m_bottomView);
    setActionEnabled(m_stopButton, true);
    connect(m_stopButton, &QAbstractButton::clicked, this, [this] { stopButtonClick(); });

    // The clock ticks once a second while the card runs, also while menus are open.
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, [this] { tick(); });
    // Submissions can arrive before a model is set; updateStuAnsResult ignores those.
    NotificationCenter::defaultCenter().addObserver(
        this, NotificationNames::CardSubmitNotification, [this](const QVariantMap &info) {
            updateStuAnsResult(info);
        });
    m_titleView = loadTitle(this, QVariant::fromValue(titleString()));
    // Until the card is stopped the window closes only through its button; it is never
    // minimised.
    if (auto *buttons = findChild<CommonTitleBarViewController *>();
        buttons && buttons->minimizeButton())
        buttons->minimizeButton()->hide();
    showCloseButton(false);
    // The clock counts from the opening of the window, not from setDataModel.
    m_timer.start();
}

// Takes over the published card and fills all the parts from it at once, so answers already held
// by the model show without waiting for a notification. The rate views are built anew here because
// the options may differ; later submissions only update them.
void AnswerTimerWindowController::setDataModel(std::shared_ptr<CardDataConnectModel> model)
{
    m_model = std::move(model);
    addRateViews();
    reloadTable();
    updateTopInfos();
}

QString AnswerTimerWindowController::clockText() const
{
    // The precision of 2 pads with zeros without cutting anything off: 3725 seconds give 01:02:05,
    // and 100 hours would show as 100:00:00.
    return QString::asprintf("%.2llu:%.2llu:%.2llu",
                             static_cast<unsigned long long>(m_seconds / 3600),
                             static_cast<unsigned long long>((m_seconds % 3600) / 60),
                             static_cast<unsigned long long>(m_seconds % 60));
}

AttributedString AnswerTimerWindowController::titleString() const
{
    return cardTitle(QStringLiteral("  %1   ").arg(clockText()));
}

void AnswerTimerWindowController::tick()
{
    ++m_seconds;
    // Built once per tick and used twice, so the system's window title and the strip show the same
    // second.
    const AttributedString title = titleString();
    setWindowTitle(title.string());
    if (m_titleView)
        m_titleView->setTitleLabelAttributeString(title);
}

void AnswerTimerWindowController::showCloseButton(bool shown)
{
    auto *buttons = findChild<CommonTitleBarViewController *>();
    if (!buttons)
        return;
    if (QAbstractButton *close = buttons->closeButton())
        close->setVisible(shown);
    // Without its button the corner keeps the strip's colour.
    buttons->setVisible(shown);
}

// The model takes in the submission first; the table, the rates and the figures are all read back
// from it and would otherwise show the state before this answer.
void AnswerTimerWindowController::updateStuAnsResult(const QVariantMap &info)
{
    if (!m_model)
        return;
    m_model->updatePersonArrayFromResultDict(info);
    reloadTable();
    updateRateViews();
    updateTopInfos();
}

void AnswerTimerWindowController::addRateViews()
{
    qDeleteAll(m_rateViews);
    m_rateViews.clear();
    if (!m_model)
        return;
    const auto &items = m_model->publishArray();
    const int n = int(items.size());
    if (n == 0)
        return;
    const double w = m_ansStatisticalView->width();
    // The gap is what eight views of 60 points leave over, shared between the seven spaces: (640 -
    // 480) / 7, about 22.9 points. Fewer views keep that gap and are centred, so four start at
    // about x = 165.7, and eight fill the row from x = 0.
    const double gap = (w - 480) / 7;
    const double step = gap + 60;
    const double x0 = (w - 60 * n - (n - 1) * gap) / 2;
    for (int i = 0; i < n; ++i) {
        // The place is kept as a fraction and cut to whole points only here, so the rounding does
        // not add up from view to view.
        auto *view = new CardRateView(QRect(int(x0 + i * step), 0, 60, 82), m_ansStatisticalView);
        view->updateInfos(m_model->getRateDictByItem(items.at(i)));
        view->show();
        m_rateViews.append(view);
    }
}

// Needs a model; its caller updateStuAnsResult checks for one. The smaller of the two sizes bounds
// the loop, so neither list is read past its end if the options and the views differ in number.
void AnswerTimerWindowController::updateRateViews()
{
    const auto &items = m_model->publishArray();
    for (qsizetype i = 0; i < std::min(m_rateViews.size(), items.size()); ++i)
        m_rateViews.at(i)->updateInfos(m_model->getRateDictByItem(items.at(i)));
}

void AnswerTimerWindowController::updateTopInfos()
{
    if (!m_model)
        return;
    const auto answers = qulonglong(m_model->ansPersonArray().size());
    // The total is never shown below the number of answers: with 5 answers and a student count of
    // 4 the label reads 5/5, not 5/4.
    const qlonglong students = std::max<qlonglong>(m_model->getStudentCount(), qlonglong(answers));
    m_ansPersonNumLabel->setText(QStringLiteral("%1/%2").arg(answers).arg(students));
    m_correctAnsLabel->setText(m_model->getCorrectAnsString());
    // The rate is a fraction, so 0.75 shows as 75.0%.
    m_rateAnsLabel->setText(QString::asprintf("%.1f%%", m_model->getCorrectRate() * 100));
}

void AnswerTimerWindowController::reloadTable()
{
    // Mixing the model's list with an empty one makes the expression a temporary list, which the
    // const reference keeps alive to the end of the method.
    const auto &entries = m_model ? m_model->ansPersonArray() : QList<UserInfoBean>();
    // The table is hidden while nobody has answered, and its header goes with it.
    m_ansTableView->setVisible(!entries.isEmpty());
    m_ansTableView->setRowCount(int(entries.size()));
    for (int row = 0; row < entries.size(); ++row) {
        // Names come from outside: they stay plain text in the cells.
        m_ansTableView->setItem(row, 0, new QTableWidgetItem(entries.at(row).userName));
        m_ansTableView->setItem(row, 1, new QTableWidgetItem(entries.at(row).answerStr));
    }
}

// One button with two jobs. The first successful press publishes the answer, uploads the record,
// stops the clock and turns the button into 重新开始答题; a press after that closes the window with
// m_openFlag set, which closeEvent passes on to the close block.
void AnswerTimerWindowController::stopButtonClick()
{
    if (!m_model)
        return;
    if (m_completeCard) {
        m_openFlag = true;
        close();
        return;
    }
    if (!m_model->publishAnswer()) {
        // The students have no result yet: the card keeps running and the teacher may press
        // again once the room is back.
        Toast::shared()->showText(text("网络连接中，答案暂未公布，请稍后重试"), this);
        return;
    }
    m_model->uploadCardUserTask();
    // Set only after the answer has gone out, so a failed publish leaves the next press as another
    // try instead of closing the window.
    m_completeCard = true;
    m_stopButton->setTextString(text("重新开始答题"));
    showCloseButton(true);
    m_timer.stop();
}

void AnswerTimerWindowController::closeEvent(QCloseEvent *event)
{
    ToolWindow::closeEvent(event);
    // The steps below run once even if the window gets a second close event: the card is closed
    // and the block called a single time.
    if (m_closed)
        return;
    m_closed = true;
    m_timer.stop();
    // The card is closed on every way out of the window, and before the block runs, so a new
    // set-up opened from there does not meet this card as still running.
    if (m_model)
        m_model->closeCard();
    if (m_closeBlock)
        m_closeBlock(m_openFlag);
}

// --- student's answering ---------------------------------------------------------------------------

AnswerStuCardWindowController::AnswerStuCardWindowController(const QString &nibName,
                                                             QWidget *parent)
    : ToolWindow(nibName, AnsweringSize, parent)
{
    const AttributedString title = cardTitle(QStringLiteral("  %1  ").arg(text("请选择正确答案")));
    setWindowTitle(title.string());
    m_ansView = new QWidget(this);
    m_ansView->setGeometry(below(AnsFrame));
    m_completeButton = makeActionButton(text("提交"), below(CompleteFrame), this);
    // Nothing is chosen yet; refreshButtons enables it with the first choice.
    setActionEnabled(m_completeButton, false);
    connect(m_completeButton, &QAbstractButton::clicked, this, [this] { completeButtonClick(); });
    loadTitle(this, QVariant::fromValue(title));
}

void AnswerStuCardWindowController::setStuModel(std::shared_ptr<CardStuDataModel> model)
{
    m_stuModel = std::move(model);
    // Cleared before the buttons are built, because addAnsButtons ends by colouring them from this
    // set and positions from an earlier card would mark options of the new one.
    m_answerSet.clear();
    addAnsButtons();
}

void AnswerStuCardWindowController::addAnsButtons()
{
    qDeleteAll(m_optionButtons);
    m_optionButtons.clear();
    if (!m_stuModel)
        return;
    const auto &items = m_stuModel->publishArray();
    const int count = int(items.size());
    // A true/false card shows a tick and a cross; any other its letters.
    const bool trueFalse = count == 2 && m_stuModel->type() == CardRules::SingleType;
    for (int position = 0; position < count; ++position) {
        const QString title = CardRules::shownOption(items, items.at(position));
        const QString picture
            = trueFalse ? QString(position == 0 ? "card_true" : "card_false") : QString();
        CustomButton *button = makeOptionButton(title, picture, m_ansView);
        button->move(optionOrigin(position, count, m_ansView));
        connect(
            button, &QAbstractButton::clicked, this, [this, position] { answerSelect(position); });
        button->show();
        m_optionButtons.append(button);
    }
    refreshButtons();
}

// The same rule as in the set-up window: multiple choice toggles, other types replace. Here a
// multiple-choice answer may also become empty again, which disables 提交 through refreshButtons.
void AnswerStuCardWindowController::answerSelect(int position)
{
    if (!m_stuModel || position < 0 || position >= m_optionButtons.size())
        return;
    if (m_stuModel->type() == CardRules::MultipleType) {
        if (!m_answerSet.erase(position))
            m_answerSet.insert(position);
    } else if (!m_answerSet.count(position)) {
        m_answerSet = {position};
    }
    refreshButtons();
}

void AnswerStuCardWindowController::refreshButtons()
{
    for (int position = 0; position < m_optionButtons.size(); ++position)
        colourOption(m_optionButtons.at(position), m_answerSet.count(position) > 0);
    setActionEnabled(m_completeButton, !m_answerSet.empty());
}

void AnswerStuCardWindowController::completeButtonClick()
{
    if (!m_stuModel || m_answerSet.empty())
        return;
    // The set holds positions, while the model is given item ids, so each position is looked up in
    // the published options.
    QList<int32_t> ids;
    for (const int position : m_answerSet)
        ids.append(m_stuModel->publishArray().at(position).itemId);
    // A failed submission keeps the window open with the choices still marked, so the student can
    // press again.
    if (!m_stuModel->cardSubmitAnswers(ids)) {
        Toast::shared()->showText(text("提交失败，请重新提交"), this);
        return;
    }
    close();
}

// --- student's result ------------------------------------------------------------------------------

AnswerStuResWindowController::AnswerStuResWindowController(const QString &nibName, QWidget *parent)
    : ToolWindow(nibName, ResultSize, parent)
{
    setWindowTitle(text("答题卡"));
    m_resView = new QWidget(this);
    m_resView->setGeometry(below(ResFrame));
    m_seperateView = new QWidget(this);
    m_seperateView->setGeometry(below(SeperateFrame));
    m_seperateView->setAutoFillBackground(true);
    QPalette line = m_seperateView->palette();
    line.setColor(QPalette::Window, Separator);
    m_seperateView->setPalette(line);
    m_correctAnsLabel = new CardAnswerLabel(this);
    m_myAnsLabel = new CardAnswerLabel(this);
    m_remindLabel = makeLabel(this, QRect(), Qt::white, 14);
    // Gives the labels their first places; the verdict label was made with an empty frame.
    // setStuModel repeats the call once the number of options is known.
    placeUnderRates(0);
    loadTitle(this, text("答题卡"));
}

// Places everything under the rates, moved up by emptyRow, and sets the window's height to match.
// All places start from the fixed frames and not from the present ones, so repeated calls do not
// add up and a longer card after a shorter one gets its full height back.
void AnswerStuResWindowController::placeUnderRates(int emptyRow)
{
    const QPoint up(0, -emptyRow);
    m_seperateView->setGeometry(below(SeperateFrame).translated(up));
    m_myAnsLabel->setGeometry(below(MyAnsFrame).translated(up));
    m_correctAnsLabel->setGeometry(m_myAnsLabel->geometry().translated(-MyAnsFrame.width(), 0));
    m_remindLabel->setGeometry(below(RemindFrame).translated(up));
    // ResultSize is the content alone, so the top margin is added to it. With a margin of 30 and
    // an empty row of 102 the height is 30 + 300 - 102 = 228.
    resize(ResultSize.width(), contentsMargins().top() + ResultSize.height() - emptyRow);
}

// Fills the window from the model: rates first, then the height and place of the window, then the
// answers and the verdict. The order matters, as placeUnderRates resets both answer labels' frames
// and would undo the fitting of the right answer below. With no model the rates are removed and
// the rest stays.
void AnswerStuResWindowController::setStuModel(std::shared_ptr<CardStuDataModel> model)
{
    m_stuModel = std::move(model);
    qDeleteAll(m_rateViews);
    m_rateViews.clear();
    if (!m_stuModel)
        return;
    const auto &items = m_stuModel->publishArray();
    const int count = int(items.size());
    const int w = m_resView->width();
    const int gap = (w - 240) / 3;
    for (int position = 0; position < count; ++position) {
        // Measured from the area's bottom left: a true/false pair centred at 47, else rows of
        // four, the first at 102.
        QPoint origin;
        // With an area 360 wide the gap is 40: a pair starts at ((360 - 120) - 40) / 2 = 100 and
        // 200, and rows of four start at 0, 100, 200 and 300, the same columns as the options had
        // when answering.
        if (count == 2)
            origin = {((w - 120) - gap) / 2 + position * (gap + 60), 47};
        else
            origin = {(position % 4) * (gap + 60), count < 5 || position < 4 ? 102 : 0};
        const QSize size(CardRateView::Width, CardRateView::Height);
        auto *view = new CardRateView(
            Geometry::fromBottomLeftRect(QRectF(origin, size), m_resView->height()), m_resView);
        view->updateInfos(m_stuModel->getRateDictByItem(items.at(position)));
        view->show();
        m_rateViews.append(view);
    }
    placeUnderRates(count > 2 && count < 5 ? ResultSecondRow : 0);
    // The title strip showed the window at its first height; at its height for these options it
    // opens over the middle of the room again.
    WindowPlacement::centre(this);

    // The right answer ends 26 points before the own answer, whatever its width.
    m_correctAnsLabel->setCaptionAndAnswer(
        text("正确答案"), m_stuModel->getCorrectAnsString(), ChosenColour);
    // Measured after the text is set, since the frame depends on it. With the own answer at x =
    // 226 and a text 80 wide, the frame starts at 226 - 36 - 80 = 110 and is 90 wide, so it ends
    // at 200, 26 points before 226.
    const int w0 = m_correctAnsLabel->textWidth();
    QRect frame = m_correctAnsLabel->geometry();
    frame.setX(m_myAnsLabel->x() - 36 - w0);
    // Set after the left edge, because setX keeps the right edge where it was and so changes the
    // width.
    frame.setWidth(w0 + 10);
    m_correctAnsLabel->setGeometry(frame);

    QPalette palette = m_remindLabel->palette();
    // No answer is a case of its own, handled before isAnswerRight is asked: the student sees a
    // neutral notice and a dash instead of a wrong verdict.
    if (m_stuModel->userAnswers().isEmpty()) {
        m_remindLabel->setText(text("很遗憾，您本次未作答"));
        // White is set again explicitly, as the label may still have the green or red of a result
        // shown before.
        palette.setColor(QPalette::WindowText, Qt::white);
        m_remindLabel->setPalette(palette);
        m_myAnsLabel->setCaptionAndAnswer(text("我的答案") + QStringLiteral("-"), QString(), {});
        return;
    }
    const bool right = m_stuModel->isAnswerRight();
    // One colour for both the verdict and the own answer, so the two agree; the right answer above
    // stays green in either case.
    const QColor colour = right ? ChosenColour : WrongRed;
    m_remindLabel->setText(text(right ? "恭喜你，答对啦！" : "很遗憾，答错啦！"));
    palette.setColor(QPalette::WindowText, colour);
    m_remindLabel->setPalette(palette);
    m_myAnsLabel->setCaptionAndAnswer(text("我的答案"), m_stuModel->userAnsString(), colour);
}
