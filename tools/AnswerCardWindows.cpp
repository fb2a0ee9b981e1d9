#include "platform/Localized.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "tools/AnswerCardHeaderCell.h"
#include "tools/AnswerCardWindowController.h"
#include "tools/AnswerStuCardWindowController.h"
#include "tools/AnswerStuResWindowController.h"
#include "tools/AnswerTimerWindowController.h"
#include "tools/CardRateView.h"
#include "tools/ToolBoxDataManager.h"
#include "ui/Geometry.h"
#include "ui/Toast.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int OptionSide = 60;
const QColor ChosenColour(36, 203, 124);
const QColor UnchosenColour(79, 84, 102);

QString text(const char *key)
{
    return Localized::string(QString::fromUtf8(key));
}

void colourOption(QPushButton *button, bool chosen)
{
    button->setChecked(chosen);
    button->setStyleSheet(QStringLiteral("QPushButton { color: white; font-size: 20px; "
                                         "border-radius: 30px; background: %1; }")
                              .arg((chosen ? ChosenColour : UnchosenColour).name()));
}

// The cards' action buttons (发布, 提交, 停止作答并公布答案): no border, centred text, white on
// (47, 154, 255) when enabled, (120, 123, 128) on (71, 75, 89) when disabled.
void styleActionButton(QPushButton *button)
{
    // A style sheet drops the platform's button height: keep the usual one.
    button->setMinimumHeight(26);
    button->setStyleSheet(QStringLiteral(
        "QPushButton { border: 0; color: white; background: rgb(47, 154, 255); }"
        "QPushButton:disabled { color: rgb(120, 123, 128); background: rgb(71, 75, 89); }"));
}

QPushButton *makeOptionButton(const QString &title, QWidget *parent)
{
    auto *button = new QPushButton(title, parent);
    button->setCheckable(true);
    button->setFixedSize(OptionSide, OptionSide);
    colourOption(button, false);
    return button;
}

// Options in rows of four, the column step spreading them over the area's width; a card of more
// than four options takes two rows (the first on top). The places are measured from the area's
// bottom left.
QPoint optionOrigin(int position, int count, const QWidget *area)
{
    const int step = (area->width() - 240) / 3 + OptionSide;
    QPoint origin;
    if (count == 2)
        origin = {(position + 1) * step, 40};
    else
        origin = {(position % 4) * step, count < 5 ? 40 : (position < 4 ? 80 : 0)};
    return Geometry::fromBottomLeftRect(QRectF(origin, QSizeF(OptionSide, OptionSide)),
                                        area->height())
        .topLeft();
}

} // namespace

// --- set-up ----------------------------------------------------------------------------------------

AnswerCardWindowController::AnswerCardWindowController(const QString &nibName, QWidget *parent)
    : ToolWindow(nibName, QSize(420, 300), parent)
{
    setWindowTitle(text("答题卡"));
    auto *layout = new QVBoxLayout(this);
    auto *kinds = new QHBoxLayout;
    m_singleButton = new QPushButton(text("单选题"), this);
    m_multiButton = new QPushButton(text("多选题"), this);
    m_trueFalseButton = new QPushButton(text("判断题"), this);
    for (QPushButton *button :
         {m_singleButton.data(), m_multiButton.data(), m_trueFalseButton.data()}) {
        button->setCheckable(true);
        kinds->addWidget(button);
    }
    layout->addLayout(kinds);
    m_answerNumView = new QWidget(this);
    m_answerNumView->setFixedSize(360, 140);
    layout->addWidget(m_answerNumView);
    auto *counts = new QHBoxLayout;
    m_delButton = new QPushButton(QStringLiteral("−"), this);
    m_addButton = new QPushButton(QStringLiteral("+"), this);
    counts->addWidget(m_delButton);
    counts->addWidget(m_addButton);
    layout->addLayout(counts);
    m_releaseButton = new QPushButton(text("发布"), this);
    styleActionButton(m_releaseButton);
    layout->addWidget(m_releaseButton);

    connect(m_singleButton, &QPushButton::clicked, this, [this] { singleButtonClick(); });
    connect(m_multiButton, &QPushButton::clicked, this, [this] { multiButtonClick(); });
    connect(m_trueFalseButton, &QPushButton::clicked, this, [this] { trueFalseButtonClick(); });
    connect(m_addButton, &QPushButton::clicked, this, [this] { addButtonClick(); });
    connect(m_delButton, &QPushButton::clicked, this, [this] { delButtonClick(); });
    connect(m_releaseButton, &QPushButton::clicked, this, [this] { releaseButtonClick(); });
    changeAnswerMode();
    updateAddDelButtonsEnable();
}

AnswerCardWindowController::~AnswerCardWindowController()
{
    if (m_existWindow)
        m_existWindow->deleteLater();
}

QStringList AnswerCardWindowController::realAnswers() const
{
    QStringList letters;
    for (int id = 1; id <= CardRules::MaxOptions; ++id)
        letters << CardRules::letterOf(id);
    return letters;
}

std::shared_ptr<CardDataConnectModel> AnswerCardWindowController::dataModel()
{
    if (!m_dataModel)
        m_dataModel = std::make_shared<CardDataConnectModel>();
    return m_dataModel;
}

QList<QPushButton *> AnswerCardWindowController::optionButtons() const
{
    QList<QPushButton *> buttons
        = m_answerNumView->findChildren<QPushButton *>(QString(), Qt::FindDirectChildrenOnly);
    std::sort(buttons.begin(), buttons.end(), [](QPushButton *a, QPushButton *b) {
        return a->property("position").toInt() < b->property("position").toInt();
    });
    return buttons;
}

void AnswerCardWindowController::setKind(uint64_t kind)
{
    if (kind == m_type)
        return;
    m_type = kind;
    changeAnswerMode();
}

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
    if (m_answerButtonCount >= uint64_t(CardRules::MaxOptions))
        return;
    ++m_answerButtonCount;
    updateAnswerNumberView();
    updateAddDelButtonsEnable();
    updateReleaseButtonState();
}

void AnswerCardWindowController::delButtonClick()
{
    if (m_answerButtonCount <= 3)
        return;
    --m_answerButtonCount;
    updateAnswerNumberView();
    updateAddDelButtonsEnable();
    updateReleaseButtonState();
}

void AnswerCardWindowController::updateAnswerNumberView()
{
    for (QPushButton *button : optionButtons())
        delete button;
    const bool trueFalse = m_type == 2;
    const int count = trueFalse ? 2 : int(m_answerButtonCount);
    for (int position = 0; position < count; ++position) {
        const QString title
            = trueFalse ? text(position == 0 ? "√" : "x") : realAnswers().at(position);
        QPushButton *button = makeOptionButton(title, m_answerNumView);
        button->setProperty("position", position);
        button->move(optionOrigin(position, count, m_answerNumView));
        connect(button, &QPushButton::clicked, this, [this, position] { answerSelect(position); });
        button->show();
    }
    // Fewer options also drop the right ones past the end.
    std::erase_if(m_answerSet, [count](int position) { return position >= count; });
    refreshAnswerButtons();
}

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
    for (QPushButton *button : optionButtons())
        colourOption(button, m_answerSet.count(button->property("position").toInt()) > 0);
}

void AnswerCardWindowController::updateAddDelButtonsEnable()
{
    m_delButton->setEnabled(m_answerButtonCount > 3);
    m_addButton->setEnabled(m_answerButtonCount < uint64_t(CardRules::MaxOptions));
}

void AnswerCardWindowController::updateReleaseButtonState()
{
    // A multiple-choice card has at least two right options, every card at least one.
    const std::size_t needed = m_type == 1 ? 2 : 1;
    m_releaseButton->setEnabled(m_answerSet.size() >= needed);
}

void AnswerCardWindowController::releaseButtonClick()
{
    if (!m_releaseButton->isEnabled())
        return;
    if (dataModel()->isExistCard()) {
        if (m_existWindow) {
            m_existWindow->close();
            m_existWindow->deleteLater();
        }
        m_existWindow = new AnswerExistWindowController("AnswerExistWindowController", this);
        QPointer<AnswerCardWindowController> self(this);
        m_existWindow->setResultCallBack([self](bool yes) {
            if (!self || !yes)
                return;
            self->dataModel()->closeCard();
            self->publishAnswers();
        });
        m_existWindow->showWindow();
        return;
    }
    publishAnswers();
}

void AnswerCardWindowController::publishAnswers()
{
    const CardRules::Kind &kind = CardRules::kindOf(int(m_type));
    const int count = m_type == 2 ? 2 : int(m_answerButtonCount);
    auto model = dataModel();
    if (!model->publishAnswers(realAnswers().mid(0, count), m_answerSet, kind.typeCode)) {
        // Nothing runs: the teacher keeps the choices and may publish again.
        model->clearData();
        Toast::shared()->showText(text("答题卡发布失败，请稍后重试"), this);
        return;
    }
    m_cardContinue = true;
    close();
    if (m_complete)
        m_complete(model);
}

void AnswerCardWindowController::closeEvent(QCloseEvent *event)
{
    if (!m_cardContinue)
        ToolBoxDataManager::sharedInstance()->setCardStarted(false);
    ToolWindow::closeEvent(event);
}

AnswerExistWindowController::AnswerExistWindowController(const QString &nibName, QWidget *parent)
    : ToolWindow(nibName, QSize(300, 140), parent)
{
    setWindowTitle(text("提示"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(text("当前有正在进行的答题卡，是否结束并发布新的答题卡？"), this));
    auto *row = new QHBoxLayout;
    m_sureButton = new QPushButton(text("确定"), this);
    m_cancelButton = new QPushButton(text("取消"), this);
    row->addWidget(m_sureButton);
    row->addWidget(m_cancelButton);
    layout->addLayout(row);
    connect(m_sureButton, &QPushButton::clicked, this, [this] { sureButtonClick(); });
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { cancelButtonClick(); });
}

void AnswerExistWindowController::answer(bool yes)
{
    const auto block = m_result;
    close();
    if (block)
        block(yes);
}

// --- running card ----------------------------------------------------------------------------------

AnswerTimerWindowController::AnswerTimerWindowController(const QString &nibName, QWidget *parent)
    : ToolWindow(nibName, QSize(640, 480), parent)
{
    setWindowTitle(text("答题卡"));
    auto *layout = new QVBoxLayout(this);
    m_clockLabel = new QLabel(this);
    layout->addWidget(m_clockLabel);
    auto *top = new QHBoxLayout;
    auto addFigure = [this, top](const char *caption, QPointer<QLabel> &value) {
        top->addWidget(new QLabel(text(caption), this));
        value = new QLabel(this);
        value->setTextFormat(Qt::PlainText);
        top->addWidget(value);
    };
    addFigure("答题人数", m_ansPersonNumLabel);
    addFigure("正确答案", m_correctAnsLabel);
    addFigure("正确率", m_rateAnsLabel);
    layout->addLayout(top);
    m_ansStatisticalView = new QWidget(this);
    m_ansStatisticalView->setFixedSize(640, 82);
    layout->addWidget(m_ansStatisticalView);
    m_ansTableView = new QTableWidget(0, 2, this);
    m_ansTableView->setHorizontalHeader(new AnswerCardHeaderCell(m_ansTableView));
    m_ansTableView->setHorizontalHeaderLabels({text("用户昵称"), text("所选答案")});
    m_ansTableView->horizontalHeader()->setStretchLastSection(true);
    m_ansTableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(m_ansTableView, 1);
    m_stopButton = new QPushButton(text("停止作答并公布答案"), this);
    styleActionButton(m_stopButton);
    layout->addWidget(m_stopButton);
    connect(m_stopButton, &QPushButton::clicked, this, [this] { stopButtonClick(); });

    // The clock ticks once a second while the card runs, also while menus are open.
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, [this] { tick(); });
    m_timer.start();
    m_clockLabel->setText(clockText());
    NotificationCenter::defaultCenter().addObserver(
        this, NotificationNames::CardSubmitNotification, [this](const QVariantMap &info) {
            updateStuAnsResult(info);
        });
}

void AnswerTimerWindowController::setDataModel(std::shared_ptr<CardDataConnectModel> model)
{
    m_model = std::move(model);
    addRateViews();
    reloadTable();
    updateTopInfos();
}

QString AnswerTimerWindowController::clockText() const
{
    return QString::asprintf("%.2llu:%.2llu:%.2llu",
                             static_cast<unsigned long long>(m_seconds / 3600),
                             static_cast<unsigned long long>((m_seconds % 3600) / 60),
                             static_cast<unsigned long long>(m_seconds % 60));
}

void AnswerTimerWindowController::tick()
{
    ++m_seconds;
    m_clockLabel->setText(clockText());
    setWindowTitle(QStringLiteral("%1  %2   ").arg(text("答题卡"), clockText()));
}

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
    const double gap = (w - 480) / 7;
    const double step = gap + 60;
    const double x0 = (w - 60 * n - (n - 1) * gap) / 2;
    for (int i = 0; i < n; ++i) {
        auto *view = new CardRateView(QRect(int(x0 + i * step), 0, 60, 82), m_ansStatisticalView);
        view->updateInfos(m_model->getRateDictByItem(items.at(i)));
        view->show();
        m_rateViews.append(view);
    }
}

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
    const qlonglong students = std::max<qlonglong>(m_model->getStudentCount(), qlonglong(answers));
    m_ansPersonNumLabel->setText(QStringLiteral("%1/%2").arg(answers).arg(students));
    m_correctAnsLabel->setText(m_model->getCorrectAnsString());
    m_rateAnsLabel->setText(QString::asprintf("%.1f%%", m_model->getCorrectRate() * 100));
}

void AnswerTimerWindowController::reloadTable()
{
    const auto &entries = m_model ? m_model->ansPersonArray() : QList<UserInfoBean>();
    m_ansTableView->setVisible(!entries.isEmpty());
    m_ansTableView->setRowCount(int(entries.size()));
    for (int row = 0; row < entries.size(); ++row) {
        // Names come from outside: they stay plain text in the cells.
        m_ansTableView->setItem(row, 0, new QTableWidgetItem(entries.at(row).userName));
        m_ansTableView->setItem(row, 1, new QTableWidgetItem(entries.at(row).answerStr));
    }
}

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
    m_completeCard = true;
    m_stopButton->setText(text("重新开始答题"));
    m_timer.stop();
}

void AnswerTimerWindowController::closeEvent(QCloseEvent *event)
{
    ToolWindow::closeEvent(event);
    if (m_closed)
        return;
    m_closed = true;
    m_timer.stop();
    if (m_model)
        m_model->closeCard();
    if (m_closeBlock)
        m_closeBlock(m_openFlag);
}

// --- student's answering ---------------------------------------------------------------------------

AnswerStuCardWindowController::AnswerStuCardWindowController(const QString &nibName,
                                                             QWidget *parent)
    : ToolWindow(nibName, QSize(420, 260), parent)
{
    setWindowTitle(QStringLiteral("%1  %2  ").arg(text("答题卡"), text("请选择正确答案")));
    auto *layout = new QVBoxLayout(this);
    m_ansView = new QWidget(this);
    m_ansView->setFixedSize(360, 140);
    layout->addWidget(m_ansView);
    m_completeButton = new QPushButton(text("提交"), this);
    styleActionButton(m_completeButton);
    m_completeButton->setEnabled(false);
    layout->addWidget(m_completeButton);
    connect(m_completeButton, &QPushButton::clicked, this, [this] { completeButtonClick(); });
}

void AnswerStuCardWindowController::setStuModel(std::shared_ptr<CardStuDataModel> model)
{
    m_stuModel = std::move(model);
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
    for (int position = 0; position < count; ++position) {
        QPushButton *button
            = makeOptionButton(CardRules::shownOption(items, items.at(position)), m_ansView);
        button->move(optionOrigin(position, count, m_ansView));
        connect(button, &QPushButton::clicked, this, [this, position] { answerSelect(position); });
        button->show();
        m_optionButtons.append(button);
    }
    refreshButtons();
}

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
    m_completeButton->setEnabled(!m_answerSet.empty());
}

void AnswerStuCardWindowController::completeButtonClick()
{
    if (!m_stuModel || m_answerSet.empty())
        return;
    QList<int32_t> ids;
    for (const int position : m_answerSet)
        ids.append(m_stuModel->publishArray().at(position).itemId);
    if (!m_stuModel->cardSubmitAnswers(ids)) {
        Toast::shared()->showText(text("提交失败，请重新提交"), this);
        return;
    }
    close();
}

// --- student's result ------------------------------------------------------------------------------

AnswerStuResWindowController::AnswerStuResWindowController(const QString &nibName, QWidget *parent)
    : ToolWindow(nibName, QSize(420, 300), parent)
{
    setWindowTitle(text("答题卡"));
    auto *layout = new QVBoxLayout(this);
    m_resView = new QWidget(this);
    m_resView->setFixedSize(360, 184);
    layout->addWidget(m_resView);
    auto *answers = new QHBoxLayout;
    m_correctAnsLabel = new QLabel(this);
    m_myAnsLabel = new QLabel(this);
    answers->addWidget(m_correctAnsLabel);
    answers->addWidget(m_myAnsLabel);
    layout->addLayout(answers);
    m_remindLabel = new QLabel(this);
    layout->addWidget(m_remindLabel);
    for (QLabel *label : {m_correctAnsLabel.data(), m_myAnsLabel.data(), m_remindLabel.data()})
        label->setTextFormat(Qt::PlainText);
}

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
    m_correctAnsLabel->setText(text("正确答案") + m_stuModel->getCorrectAnsString());
    if (m_stuModel->userAnswers().isEmpty()) {
        m_remindLabel->setText(text("很遗憾，您本次未作答"));
        m_myAnsLabel->setText(text("我的答案") + QStringLiteral("-"));
        return;
    }
    const bool right = m_stuModel->isAnswerRight();
    const QColor colour = right ? QColor(36, 203, 124) : QColor(234, 73, 75);
    m_remindLabel->setText(text(right ? "恭喜你，答对啦！" : "很遗憾，答错啦！"));
    m_remindLabel->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name()));
    m_myAnsLabel->setText(text("我的答案") + m_stuModel->userAnsString());
}
