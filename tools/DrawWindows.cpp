/*
 * Builds the teacher's and the student's windows for a lottery or a random pick, and runs the
 * teacher's side of a draw. A DrawLook table supplies the differences between the two kinds, and a
 * shared DrawDataModel carries the candidates, the number to draw and the result from window to
 * window. The teacher's main window rolls highlights on a timer, hands random indexes to the model
 * on start, and on stop closes, delivers the model to its callback and ends the draw. The result
 * windows lay out the model's result list. In each window makeTileArea() has to run before tiles
 * are laid, because the layouts use the views it makes.
 */
#include "tools/DrawWindows.h"

#include "platform/ImageCatalogue.h"
#include "platform/Localized.h"
#include "tools/ToolBoxDataManager.h"
#include "ui/CustomButton.h"
#include "ui/LotteryEmptyWindowController.h"
#include "ui/TipWindowStyle.h"
#include "ui/TitleBar.h"

#include <QCloseEvent>
#include <QRandomGenerator>
#include <QScrollBar>

namespace {

// Colours of the draw windows.
const QColor CountAreaBorder(91, 92, 99);
const QColor PickFrameBorder(47, 154, 255);
const QColor TileText(169, 173, 179);
const QColor WinText(254, 111, 80);
const QColor PickAgainEnabled(79, 84, 102);
const QColor PickAgainDisabled(71, 75, 89);
const QColor WindowBackground(56, 59, 66);

// Sizes of the windows' content and the frames of their tile areas. The title strip the
// windows get as they load makes them TitleBar::StripHeight points taller and lies over the top
// of the window: the content's frames start below it.
constexpr int DrawTop = TitleBar::StripHeight;
constexpr QSize MainSize(600, 440);
// The frame ends at 90 + 290 = 380 below the strip, which leaves room for the 36-high start and
// stop buttons at 392 inside the 440-high content.
constexpr QRect MainFrame(20, 90 + DrawTop, 560, 290);
constexpr QSize StuSize(600, 340);
constexpr QRect StuFrame(20, 20 + DrawTop, 560, 300);
constexpr QSize DrawResultSize(320, 380);
constexpr QRect ResultFrame(10, 10 + DrawTop, 300, 310);
constexpr QSize StuResultSize(320, 360);
constexpr QRect StuResultFrame(10, 50 + DrawTop, 300, 300);

// Enables or disables a button and shows the matching picture, text colour and fill at once.
void setButtonEnabled(CustomButton *button, bool enabled)
{
    // No call to setEnabled is made here, and the click handlers check their own limits instead of
    // relying on the button's look.
    button->setImageEnable(enabled);
    button->setTextEnable(enabled);
    button->setTextString(button->text());
    button->updateLayer();
}

// The palette colour shows because autoFillBackground makes Qt fill the widget with its Window
// role before it paints.
void darkBackground(QWidget *window)
{
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, WindowBackground);
    window->setPalette(palette);
    window->setAutoFillBackground(true);
}

CustomButton *blueButton(QWidget *parent, const QString &name, const QString &title)
{
    auto *button = new CustomButton(parent);
    button->setObjectName(name);
    TipWindowStyle::styleConfirmButton(button);
    button->setTextString(title);
    return button;
}

// Plain text keeps markup characters in a string from being read as rich text. The white comes
// from a style sheet, which wins over the palette: a caller that wants to colour the text through
// the palette has to clear the sheet first.
QLabel *plainLabel(QWidget *parent, const QString &name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet("color: white;");
    return label;
}

} // namespace

// The table is a function-local static, made on the first call and kept until the program ends.
// The windows store a reference to it, not a copy, so it must outlive them. Its numbers fit the
// 116-wide tile: four columns start at 10, 136, 262 and 388 and the last ends at 504 of 514; the
// two result columns end at 252 of 262.
const DrawLook &DrawLook::lottery()
{
    static const DrawLook look{.pick = false,
                               .mainTitleKey = "抽奖",
                               .resultTitleKey = "中奖名单",
                               .stuTitleKey = "抽奖",
                               .stuResultTitleKey = "中奖名单",
                               .startKey = "开始抽奖",
                               .stopKey = "停止抽奖",
                               .winKey = "恭喜您，中奖啦！",
                               .loseKey = "很遗憾，未中奖",
                               .mainAreaWidth = 514,
                               .mainAreaBottom = 30,
                               .mainAreaInset = 60,
                               .stuAreaWidth = 514,
                               .stuAreaBottom = 30,
                               .stuAreaInset = 60,
                               .resultAreaWidth = 262,
                               .resultAreaBottom = 30,
                               .resultAreaInset = 90,
                               .stuResultAreaWidth = 262,
                               .stuResultAreaBottom = 30,
                               .stuResultAreaInset = 90,
                               .columnPitch = 126,
                               .firstColumn = 10,
                               .rowPitch = 60,
                               .leftColumn = 10,
                               .rightColumn = 136,
                               .strikeOut = true};
    return look;
}

// The pick packs its tiles almost edge to edge: a pitch of 117 leaves 1 between columns, so the
// fourth starts at 352 and ends at 468 of 469. A row pitch of 51 likewise leaves 1 between the
// 50-high tiles. Changing the tile size means changing these figures and the lottery's together.
const DrawLook &DrawLook::randomPick()
{
    static const DrawLook look{.pick = true,
                               .mainTitleKey = "抽选",
                               .resultTitleKey = "抽选结果",
                               .stuTitleKey = "抽选",
                               .stuResultTitleKey = "抽选",
                               .startKey = "开始抽选",
                               .stopKey = "停止抽选",
                               .winKey = "恭喜您，被抽中了",
                               .loseKey = "您未被抽中",
                               .mainAreaWidth = 469,
                               .mainAreaBottom = 20,
                               .mainAreaInset = 40,
                               .stuAreaWidth = 469,
                               .stuAreaBottom = 30,
                               .stuAreaInset = 60,
                               .resultAreaWidth = 235,
                               .resultAreaBottom = 20,
                               .resultAreaInset = 40,
                               .stuResultAreaWidth = 235,
                               .stuResultAreaBottom = 30,
                               .stuResultAreaInset = 90,
                               .columnPitch = 117,
                               .firstColumn = 1,
                               .rowPitch = 51,
                               .leftColumn = 1,
                               .rightColumn = 118,
                               .strikeOut = false};
    return look;
}

// --- LotteryUserView ---------------------------------------------------------------------------

LotteryUserView::LotteryUserView(QWidget *parent)
    : QWidget(parent)
{
    resize(TileSize);
    const int w = TileSize.width();
    const int h = TileSize.height();
    // The children are made from back to front: picture, name, then button. The button spans y 1
    // to 21 and the name 17 to 33, so they overlap at the right end, and the later child lies on
    // top and gets the clicks there.
    m_bgImageView = new QLabel(this);
    m_bgImageView->setGeometry(0, 0, w, h);
    m_bgImageView->setScaledContents(true);
    m_label = new QLabel(this);
    m_label->setObjectName("nameLabel");
    m_label->setGeometry(0, (h - 16) / 2, w, 16);
    m_label->setTextFormat(Qt::PlainText);
    m_label->setAlignment(Qt::AlignCenter);
    QFont font("PingFang SC");
    font.setPixelSize(12);
    m_label->setFont(font);
    QPalette palette = m_label->palette();
    palette.setColor(QPalette::WindowText, TileText);
    m_label->setPalette(palette);
    m_button = new QPushButton(this);
    m_button->setObjectName("deleteButton");
    // The × takes the user out of the draw's list, as the window's hint says.
    m_button->setAccessibleName(QStringLiteral("移出名单"));
    m_button->setGeometry(w - 21, 1, 20, 20);
    m_button->setFlat(true);
    m_button->setIcon(ImageCatalogue::iconNamed("关闭1"));
    m_button->setIconSize(QSize(15, 15));
    m_button->setStyleSheet("border: none; background: transparent;");
    connect(m_button, &QPushButton::clicked, this, [this] { deleteUserClick(); });
    // Loads the unselected picture, so it has to come after the picture label exists.
    setSelected(false);
}

void LotteryUserView::setSelected(bool selected)
{
    m_selected = selected;
    // Both kinds of draw use the same two frame pictures.
    m_bgImageView->setPixmap(
        ImageCatalogue::imageNamed(selected ? "抽奖选框2" : "抽奖选框1", TileSize));
}

// m_name keeps the full name while the label gets the shortened one, so name() still returns what
// was set. The measure uses the label's font, which the constructor has set by then.
void LotteryUserView::setName(const QString &name)
{
    m_name = name;
    m_label->setText(m_label->fontMetrics().elidedText(name, Qt::ElideRight, m_label->width()));
}

// Does nothing when no block is set, as on the pick's and the result windows' tiles. In the
// lottery's main window the block strikes out the user at this tile's index.
void LotteryUserView::deleteUserClick()
{
    if (m_deleteUserBlock)
        m_deleteUserBlock();
}

// --- DrawWindowBase -----------------------------------------------------------------------------

DrawWindowBase::DrawWindowBase(const QString &nibName, const QSize &size, QWidget *parent)
    : ToolWindow(nibName, size, parent)
{
    darkBackground(this);
}

// The flag is set first and nothing resets it, so a close() that follows skips willCloseWindow():
// no cancel goes to the class and no close callback runs.
void DrawWindowBase::orderOut()
{
    m_orderedOut = true;
    stopTimer();
    hide();
}

// Children come back in the order they were made, so the tile at position i belongs to entry i of
// the list last laid out. Before makeTileArea() the list is empty.
QList<LotteryUserView *> DrawWindowBase::userViews() const
{
    return m_documentView ? m_documentView->findChildren<LotteryUserView *>(
               QString(), Qt::FindDirectChildrenOnly)
                          : QList<LotteryUserView *>();
}

// Places the scroll view centred across the frame and measured from its lower edge. For the
// lottery's main window, a frame of 560 × 290 with width 514, bottom 30 and inset 60 gives x = 23,
// height 230 and top = 290 − 30 − 230 = 30.
void DrawWindowBase::makeTileArea(
    const QRect &frame, int areaWidth, int areaBottom, int areaInset, bool pick)
{
    m_frameView = new QWidget(this);
    m_frameView->setObjectName(pick ? "selectView" : "bgImageView");
    m_frameView->setGeometry(frame);
    // The id selector limits the border to the frame itself; a rule without one would also reach
    // the scroll view and the tiles inside.
    if (pick)
        m_frameView->setStyleSheet(
            QStringLiteral("#selectView { border: 2px solid %1; }").arg(PickFrameBorder.name()));
    const int height = frame.height() - areaInset;
    // The frame's own coordinates have their origin at the lower left: the area's lower edge lies
    // areaBottom above the frame's.
    const int top = frame.height() - areaBottom - height;
    m_scrollView = new QScrollArea(m_frameView);
    m_scrollView->setObjectName("scrollView");
    m_scrollView->setGeometry((frame.width() - areaWidth) / 2, top, areaWidth, height);
    m_scrollView->setFrameShape(QFrame::NoFrame);
    // The layouts size the document themselves. A resizable scroll area would fit it to the
    // viewport and override the height they compute.
    m_scrollView->setWidgetResizable(false);
    m_scrollView->setStyleSheet("background: transparent;");
    m_scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Made without a parent because setWidget() hands it to the scroll area, which then owns it.
    m_documentView = new QWidget;
    m_documentView->setObjectName("documentView");
    m_documentView->resize(areaWidth, height);
    m_scrollView->setWidget(m_documentView);
}

// Tiles are deleted at once, not through deleteLater(): userViews() reads the document's children,
// so a tile still waiting for deletion would be counted again and shift the indexes of the new
// ones. The loop runs over a list of its own, so the deletions don't disturb it.
void DrawWindowBase::clearTiles()
{
    for (LotteryUserView *tile : userViews())
        delete tile;
}

void DrawWindowBase::layFourColumns(const QList<DrawDataModel::Entry> &entries,
                                    const DrawLook &look)
{
    clearTiles();
    const int n = int(entries.size());
    // Rounds up to whole rows: 9 entries need (9 + 3) / 4 = 3. At the lottery's pitch of 60 that
    // is 180, so the main window's document stays at the view's 230; 17 entries need 5 rows, 300
    // high, and scroll. No entries give 0 rows and the view's height.
    const int rows = (n + 3) / 4;
    const int height = std::max(rows * look.rowPitch, m_scrollView->height());
    m_documentView->resize(m_documentView->width(), height);
    for (int i = 0; i < n; ++i) {
        auto *tile = new LotteryUserView(m_documentView);
        // Entry 5 of the lottery goes to column 1, row 1: x = 126 + 10 = 136, y = 60.
        tile->move((i % 4) * look.columnPitch + look.firstColumn, (i / 4) * look.rowPitch);
        tile->setName(entries[i].name);
        // A child added to a parent that is already visible stays hidden until it is shown, as
        // happens when the list is laid out again after a strike-out.
        tile->show();
    }
    m_scrollView->verticalScrollBar()->setValue(0);
}

void DrawWindowBase::layResult(const QList<DrawDataModel::Entry> &entries, const DrawLook &look)
{
    clearTiles();
    const int n = int(entries.size());
    // A single result is centred in the document at the size it already has. In the lottery's
    // result window that is 262 × 220, which puts the tile at x = 73, y = 85.
    if (n == 1) {
        auto *tile = new LotteryUserView(m_documentView);
        tile->move((m_documentView->width() - LotteryUserView::TileSize.width()) / 2,
                   (m_documentView->height() - LotteryUserView::TileSize.height()) / 2);
        tile->setName(entries[0].name);
        tile->button()->hide();
        tile->setSelected(true);
        tile->show();
        return;
    }
    // Two to a row, rounded up: 5 results take 3 rows, the last holding one tile in the left
    // column. An empty result lays no tiles.
    const int rows = (n + 1) / 2;
    const int height = std::max(rows * look.rowPitch, m_scrollView->height());
    m_documentView->resize(m_documentView->width(), height);
    for (int i = 0; i < n; ++i) {
        auto *tile = new LotteryUserView(m_documentView);
        tile->move(i % 2 == 0 ? look.leftColumn : look.rightColumn, (i / 2) * look.rowPitch);
        tile->setName(entries[i].name);
        tile->button()->hide();
        tile->setSelected(true);
        tile->show();
    }
    m_scrollView->verticalScrollBar()->setValue(0);
}

// Timers stop before the close actions run. Those actions are skipped after orderOut(), which lets
// orderOutAndDrop() call close() on a window without ending the draw for the class.
void DrawWindowBase::closeEvent(QCloseEvent *event)
{
    stopTimer();
    if (!m_orderedOut && !m_closing) {
        // Closing runs its actions once, however often close() is called afterwards.
        m_closing = true;
        willCloseWindow();
    }
    event->accept();
}

// Covers hiding that goes through neither close() nor orderOut(), so no timer keeps rolling tiles
// that can't be seen.
void DrawWindowBase::hideEvent(QHideEvent *event)
{
    stopTimer();
    ToolWindow::hideEvent(event);
}

// --- DrawMainWindowBase -------------------------------------------------------------------------

DrawMainWindowBase::DrawMainWindowBase(const QString &nibName,
                                       const DrawLook &look,
                                       QWidget *parent)
    : DrawWindowBase(nibName, MainSize, parent)
    , m_look(look)
{
    m_timer.setInterval(RollingStep);
    // A tick replaces the model's index set with a fresh one and then flips the highlights. The
    // two are unrelated: the lit tiles are not the members of the set. The set matters when this
    // model made no begin payload, as in a draw another teacher began, since the end payload is
    // then made from it.
    connect(&m_timer, &QTimer::timeout, this, [this] {
        auto model = baseModel();
        model->setRandomSet({});
        model->setRandomSet(getRandomSet());
        updateUserViews();
    });

    m_remindLabel = plainLabel(this, "remindLabel");
    m_remindLabel->setGeometry(20, 10 + DrawTop, 560, 20);
    m_remindLabel->setText(
        Localized::string(look.pick ? "draw.pick.remind" : "draw.lottery.remind"));
    m_titleLabel = plainLabel(this, "lotterTitleLabel");
    m_titleLabel->setGeometry(20, 50 + DrawTop, 200, 24);
    m_titleLabel->setText(Localized::string(look.pick ? "draw.pick.count" : "draw.lottery.count"));

    m_numView = new QWidget(this);
    m_numView->setObjectName("numView");
    // Centred in the 600-wide window: (600 − 140) / 2 = 230. Inside, 3 separates the parts: the
    // buttons start at 3 and 107, the number fills 36 to 104.
    m_numView->setGeometry(230, 44 + DrawTop, 140, 36);
    m_numView->setStyleSheet(
        QStringLiteral("#numView { border: 1px solid %1; }").arg(CountAreaBorder.name()));
    m_delButton = new CustomButton(m_numView);
    m_delButton->setObjectName("delButton");
    // The picture buttons are named for a screen reader by what they do to the number to draw.
    m_delButton->setAccessibleName(QStringLiteral("减少"));
    m_delButton->setGeometry(3, 3, 30, 30);
    m_delButton->setBorderWidth(0);
    m_delButton->setCornerRadius(15);
    m_delButton->loadEnableImage("减2", "减1");
    // Shows the number to draw; no click is connected to it. Its text is set by hand wherever the
    // number changes, so new code that calls setDrawNum() must update it too.
    m_numButton = new CustomButton(m_numView);
    m_numButton->setObjectName("numButton");
    m_numButton->setGeometry(36, 3, 68, 30);
    m_numButton->setBorderWidth(0);
    m_numButton->setTextAlignment(Qt::AlignCenter);
    m_numButton->loadEnableTextColor(Qt::white, Qt::white);
    m_numButton->setTextString("1");
    m_addButton = new CustomButton(m_numView);
    m_addButton->setObjectName("addButton");
    m_addButton->setAccessibleName(QStringLiteral("增加"));
    m_addButton->setGeometry(107, 3, 30, 30);
    m_addButton->setBorderWidth(0);
    m_addButton->setCornerRadius(15);
    m_addButton->loadEnableImage("加2", "加1");

    m_startButton = blueButton(this, "startButton", Localized::string(look.startKey));
    m_startButton->setGeometry(240, 392 + DrawTop, 120, 36);
    // Disabled until updateButtonState() has looked at the candidates. That can't happen in this
    // constructor, because baseModel() is still pure virtual here; DrawMainWindow's constructor
    // lays the tiles and updates the buttons once this one is done.
    setButtonEnabled(m_startButton, false);
    m_stopButton = blueButton(this, "stopButton", Localized::string(look.stopKey));
    // Shares the start button's place. One of the two is shown at a time, so starting swaps them
    // without moving the layout.
    m_stopButton->setGeometry(240, 392 + DrawTop, 120, 36);
    setButtonEnabled(m_stopButton, true);
    m_stopButton->hide();

    // Has to precede the empty notice, which becomes a child of the frame made here. Being made
    // after the scroll view, the notice lies over it.
    makeTileArea(MainFrame, look.mainAreaWidth, look.mainAreaBottom, look.mainAreaInset, look.pick);
    m_emptyView = plainLabel(frameView(), "emptyView");
    static_cast<QLabel *>(m_emptyView.data())
        ->setText(Localized::string(look.pick ? "draw.pick.empty" : "draw.lottery.empty"));
    m_emptyView->setGeometry(0, 0, MainFrame.width(), MainFrame.height());
    m_emptyView->hide();

    connect(m_addButton, &QAbstractButton::clicked, this, [this] { addButtonClick(); });
    connect(m_delButton, &QAbstractButton::clicked, this, [this] { delButtonClick(); });
    connect(m_startButton, &QAbstractButton::clicked, this, [this] { startButtonClick(); });
    connect(m_stopButton, &QAbstractButton::clicked, this, [this] { stopButtonClick(); });
    TitleBar::resetTitleBarWithTitle(this, Localized::string(look.mainTitleKey));
}

// The reminder window is made without a parent, so nothing else here would delete it. The QPointer
// is null if it was never made or is already gone.
DrawMainWindowBase::~DrawMainWindowBase()
{
    if (m_emptyWindow)
        delete m_emptyWindow.data();
}

// The lottery and the pick keep separate flags in the shared store, so closing one window doesn't
// clear the other's.
void DrawMainWindowBase::setStarted(bool started) const
{
    ToolBoxDataManager *store = ToolBoxDataManager::sharedInstance();
    if (m_look.pick)
        store->setSelectSrarted(started);
    else
        store->setLotteryStarted(started);
}

void DrawMainWindowBase::addUserViews()
{
    const QList<DrawDataModel::Entry> &users = baseModel()->userList();
    m_emptyView->setVisible(users.isEmpty());
    layFourColumns(users, m_look);
    const QList<LotteryUserView *> tiles = userViews();
    for (int i = 0; i < tiles.size(); ++i) {
        LotteryUserView *tile = tiles[i];
        if (!m_look.strikeOut) {
            tile->button()->hide();
            continue;
        }
        // The index is captured by value and stays right because a removal lays out all tiles
        // again: after entry 2 of 5 goes, the former entry 3 gets a new tile with index 2.
        tile->setDeleteUserBlock([this, i] { deleteUserWithTag(i); });
    }
}

// Each tile is lit by one random bit, so about half are lit at a time whatever the number to draw.
// Hiding the × buttons keeps the candidates from being struck out while the draw rolls.
void DrawMainWindowBase::updateUserViews()
{
    for (LotteryUserView *tile : userViews()) {
        tile->button()->hide();
        tile->setSelected(QRandomGenerator::global()->generate() & 1);
    }
}

// Works on a copy of the list and writes it back before the tiles are laid again, since
// addUserViews() reads the model. An index outside the list changes nothing.
void DrawMainWindowBase::deleteUserWithTag(int index)
{
    auto model = baseModel();
    QList<DrawDataModel::Entry> users = model->userList();
    if (index < 0 || index >= users.size())
        return;
    // The last candidate can't be struck out; a floating reminder appears instead. It is made once
    // and shown again on later attempts.
    if (users.size() == 1) {
        if (!m_emptyWindow) {
            m_emptyWindow = new LotteryEmptyWindowController("LotteryEmptyWindowController",
                                                             Localized::string("抽奖人数不能为空"));
            m_emptyWindow->setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
        }
        m_emptyWindow->showWindow();
        return;
    }
    users.removeAt(index);
    model->setUserList(users);
    addUserViews();
    // The number to draw may not exceed the candidates: with 5 of 5 chosen, striking one out
    // lowers it to 4, while 3 of 5 stays 3.
    if (model->drawNum() > users.size()) {
        model->setDrawNum(users.size());
        m_numButton->setTextString(QString::number(model->drawNum()));
    }
    updateButtonState();
}

// One candidate with the number at 1 leaves plus and minus off and start on. With 5 candidates, 1
// turns minus off, 5 turns plus off, and 2 to 4 leave both on. Without candidates all three are
// off.
void DrawMainWindowBase::updateButtonState()
{
    auto model = baseModel();
    const int64_t candidates = model->userList().size();
    bool add = true;
    bool del = true;
    bool start = true;
    if (candidates > 0) {
        if (model->drawNum() <= 1)
            del = false;
        if (model->drawNum() >= candidates)
            add = false;
    } else {
        add = del = start = false;
    }
    setButtonEnabled(m_addButton, add);
    setButtonEnabled(m_delButton, del);
    setButtonEnabled(m_startButton, start);
}

void DrawMainWindowBase::addButtonClick()
{
    auto model = baseModel();
    // The buttons keep the number between 1 and the candidates; a press that would leave that
    // range (it came before the buttons' state caught up) changes nothing.
    if (model->drawNum() >= model->userList().size())
        return;
    model->setDrawNum(model->drawNum() + 1);
    m_numButton->setTextString(QString::number(model->drawNum()));
    updateButtonState();
}

void DrawMainWindowBase::delButtonClick()
{
    auto model = baseModel();
    if (model->drawNum() <= 1)
        return;
    model->setDrawNum(model->drawNum() - 1);
    m_numButton->setTextString(QString::number(model->drawNum()));
    updateButtonState();
}

void DrawMainWindowBase::startTimer()
{
    m_timer.stop();
    m_isDrawing = true;
    m_timer.start();
}

// Leaves m_isDrawing alone on purpose of order: closeEvent() stops the timer before
// willCloseWindow() runs, and that method still needs the flag to know that a running draw must be
// cancelled.
void DrawMainWindowBase::stopTimer()
{
    m_timer.stop();
}

QList<int> DrawMainWindowBase::getRandomSet() const
{
    // baseModel() isn't const because it makes the model on first use, hence the cast.
    auto model = const_cast<DrawMainWindowBase *>(this)->baseModel();
    return DrawDataModel::randomSet(model->userList().size(), model->drawNum());
}

void DrawMainWindowBase::startWithBaseModel(std::shared_ptr<DrawDataModel> model)
{
    // The model isn't needed here: startWithModel() has stored it already, so baseModel() returns
    // it. Unlike startButtonClick(), this sends no begin, as the draw is already running in the
    // class.
    Q_UNUSED(model);
    startTimer();
    m_stopButton->show();
    m_remindLabel->hide();
    m_titleLabel->hide();
    m_numView->hide();
    m_startButton->hide();
}

void DrawMainWindowBase::startButtonClick()
{
    if (m_isDrawing || baseModel()->userList().isEmpty())
        return;
    startTimer();
    m_stopButton->show();
    m_remindLabel->hide();
    m_titleLabel->hide();
    m_numView->hide();
    m_startButton->hide();
    // These indexes are drawn once, apart from the rolling. By the model's contract endDraw()
    // resends the payload made here, so later ticks, which overwrite the model's index set, don't
    // change what is sent.
    baseModel()->beginDraw(getRandomSet());
}

void DrawMainWindowBase::stopButtonClick()
{
    if (!m_isDrawing)
        return;
    stopTimer();
    // Both flags must be set before close(), which runs willCloseWindow() at once. With them set,
    // the started flag stays on for the result window and no cancel is sent.
    m_drawContinue = true;
    m_isDrawing = false;
    close();
    // The local pointer keeps the model alive for endDraw(), whatever the result callback does
    // with this window. The callback runs before the end is sent.
    auto model = baseModel();
    deliverResult();
    model->endDraw();
}

// Closing before a start clears the started flag and sends nothing; closing while the draw rolls
// also cancels it in the class; closing through the stop button does neither.
void DrawMainWindowBase::willCloseWindow()
{
    stopTimer();
    if (!m_drawContinue)
        setStarted(false);
    if (m_isDrawing) {
        m_isDrawing = false;
        baseModel()->cancelDraw();
    }
}

// --- DrawResultWindowBase -----------------------------------------------------------------------

DrawResultWindowBase::DrawResultWindowBase(const QString &nibName,
                                           const DrawLook &look,
                                           std::shared_ptr<DrawDataModel> model,
                                           QWidget *parent)
    : DrawWindowBase(nibName, DrawResultSize, parent)
    , m_look(look)
    , m_baseModel(std::move(model))
{
    // QRect::bottom() is top + height − 1, here 319 below the strip, so the buttons start at 333
    // and end at 367 of 380.
    const int buttonTop = ResultFrame.bottom() + 14;
    if (look.pick) {
        m_allSeatButton = blueButton(this, "allSeatButton", Localized::string("draw.pick.allseat"));
        m_allSeatButton->setGeometry(40, buttonTop, 110, 34);
        m_againButton = blueButton(this, "againButton", Localized::string("draw.pick.again"));
        m_againButton->loadEnableBgColor(PickAgainEnabled, PickAgainDisabled);
        m_againButton->setGeometry(170, buttonTop, 110, 34);
        connect(m_allSeatButton, &QAbstractButton::clicked, this, [this] { allSeatButtonClick(); });
    } else {
        // The lottery has no seat button, so allSeatButton() returns null there.
        m_againButton = blueButton(this, "againButton", Localized::string("draw.lottery.again"));
        m_againButton->setGeometry(100, buttonTop, 120, 34);
    }
    connect(m_againButton, &QAbstractButton::clicked, this, [this] { againButtonClick(); });
    makeTileArea(
        ResultFrame, look.resultAreaWidth, look.resultAreaBottom, look.resultAreaInset, look.pick);
    addUserViews();
    TitleBar::resetTitleBarWithTitle(this, Localized::string(look.resultTitleKey));
}

// The model must not be null; DrawResultWindow puts a fresh one in place of a null argument.
void DrawResultWindowBase::addUserViews()
{
    layResult(m_baseModel->stuResultList(), m_look);
}

void DrawResultWindowBase::againButtonClick()
{
    // Set before close(), because the close callback receives the flag during that call. Closing
    // in another way passes false.
    m_againFlag = true;
    close();
}

void DrawResultWindowBase::allSeatButtonClick()
{
    // For a lottery's model the cast gives null and the call does nothing.
    if (auto *pick = dynamic_cast<SelectDataModel *>(m_baseModel.get()))
        pick->allGoRostrum();
}

void DrawResultWindowBase::willCloseWindow()
{
    // The cancel goes first, so a new draw begun from the callback comes after the old one's
    // cancel.
    m_baseModel->cancelDraw();
    if (m_windowCloseCallBack)
        m_windowCloseCallBack(m_againFlag);
}

// --- DrawStuWindow ------------------------------------------------------------------------------

DrawStuWindow::DrawStuWindow(const QString &nibName,
                             const DrawLook &look,
                             std::shared_ptr<DrawDataModel> model,
                             QWidget *parent)
    : DrawWindowBase(nibName, StuSize, parent)
    , m_look(look)
    , m_model(std::move(model))
{
    m_timer.setInterval(DrawMainWindowBase::RollingStep);
    connect(&m_timer, &QTimer::timeout, this, [this] { updateUserViews(); });
    makeTileArea(StuFrame, look.stuAreaWidth, look.stuAreaBottom, look.stuAreaInset, look.pick);
    addUserViews();
    TitleBar::resetTitleBarWithTitle(this, Localized::string(look.stuTitleKey));
    // Rolling begins with construction, not with showing, and needs the tiles laid above.
    startTimer();
}

// Students can't change the candidates, so the × is hidden on each tile from the start.
void DrawStuWindow::addUserViews()
{
    layFourColumns(m_model->userList(), m_look);
    for (LotteryUserView *tile : userViews())
        tile->button()->hide();
}

void DrawStuWindow::updateUserViews()
{
    for (LotteryUserView *tile : userViews())
        tile->setSelected(QRandomGenerator::global()->generate() & 1);
}

void DrawStuWindow::startTimer()
{
    m_timer.stop();
    m_timer.start();
}

// Reached through the base class when the window is ordered out, hidden or closed; stopping a
// stopped timer is harmless.
void DrawStuWindow::stopTimer()
{
    m_timer.stop();
}

// --- DrawStuResultWindow ------------------------------------------------------------------------

DrawStuResultWindow::DrawStuResultWindow(const QString &nibName,
                                         const DrawLook &look,
                                         std::shared_ptr<DrawDataModel> model,
                                         QWidget *parent)
    : DrawWindowBase(nibName, StuResultSize, parent)
    , m_look(look)
    , m_model(std::move(model))
{
    m_remindLabel = plainLabel(this, "remindLabel");
    m_remindLabel->setGeometry(10, 14 + DrawTop, 300, 24);
    // Decided once, from the result the model holds now; a later change to the model doesn't alter
    // the text.
    const bool winner = m_model->isWinner();
    m_remindLabel->setText(Localized::string(winner ? look.winKey : look.loseKey));
    if (!look.pick) {
        QPalette palette = m_remindLabel->palette();
        palette.setColor(QPalette::WindowText, winner ? WinText : QColor(Qt::white));
        m_remindLabel->setPalette(palette);
        // The label's white style sheet would override the palette colour just set, so it is
        // removed. The pick skips this block and keeps white for both outcomes.
        m_remindLabel->setStyleSheet(QString());
    }
    makeTileArea(StuResultFrame,
                 look.stuResultAreaWidth,
                 look.stuResultAreaBottom,
                 look.stuResultAreaInset,
                 look.pick);
    addUserViews();
    TitleBar::resetTitleBarWithTitle(this, Localized::string(look.stuResultTitleKey));
}

// Shows the whole result, not just this student's tile. A single name sits in the middle: the area
// is 300 − 90 = 210 high, so y = (210 − 50) / 2 = 80.
void DrawStuResultWindow::addUserViews()
{
    layResult(m_model->stuResultList(), m_look);
}
