#include "DeviceDetection/VideoSettingWindow.h"

#include "DeviceDetection/DeviceCheckRules.h"
#include "bridge/RoomManager.h"
#include "roomstate/RoomState.h"

#include <QHBoxLayout>
#include <QLayout>

VideoSettingWindow::VideoSettingWindow(const QString &nibName, QWidget *parent)
    : DeviceSettingsWindow(nibName, parent)
{
    setWindowTitle(QStringLiteral("直播设置"));
    setSeatedReader([] {
        const RoomState *state = RoomState::shareRoomState();
        return state && state->userWhoOnRostrum(state->myUser());
    });

    // The class video's size and rate, each a button over its list.
    const auto choice = [this](const QString &button,
                               const QString &table,
                               const QStringList &rows,
                               QPointer<QPushButton> &buttonField,
                               QPointer<QListWidget> &tableField,
                               void (VideoSettingWindow::*action)(int)) {
        auto *row = new QHBoxLayout;
        buttonField = new QPushButton(this);
        buttonField->setObjectName(button);
        buttonField->setFixedWidth(160);
        row->addWidget(buttonField);
        row->addStretch();
        static_cast<QBoxLayout *>(layout())->addLayout(row);
        tableField = new QListWidget(this);
        tableField->setObjectName(table);
        tableField->addItems(rows);
        tableField->hide();
        layout()->addWidget(tableField);
        connect(buttonField, &QPushButton::clicked, tableField, [list = tableField.data()] {
            list->setVisible(list->isHidden());
        });
        connect(tableField,
                &QListWidget::itemClicked,
                this,
                [this, list = tableField.data(), action](QListWidgetItem *item) {
                    (this->*action)(list->row(item));
                });
    };
    choice("resolutionBtn",
           "resolutionTableView",
           resolutionArray,
           m_resolutionBtn,
           m_resolutionTableView,
           &VideoSettingWindow::setVideoResolution);
    choice("fpsRateBtn",
           "fpsTableView",
           fpsArray,
           m_fpsRateBtn,
           m_fpsTableView,
           &VideoSettingWindow::setVideoFPSRate);

    const struct
    {
        Flag flag;
        const char *name;
        const char *title;
    } boxes[] = {
        {AutoRecoder, "autoRecoderBox", "上课自动录制"},
        {AutoRinging, "autoRingingBox", "上课铃声"},
        {AutoEndRecoder, "autoEndRecoderBox", "下课自动结束录制"},
        {AutoEndRinging, "autoEndRingingBox", "下课铃声"},
        {PopStuRepoder, "popStuRepoderBox", "下课弹出学生报告"},
        {Responder, "responderBox", "抢答成功自动上台"},
        {EnablePraise, "enablePraiseBox", "允许学生点赞"},
        {PreviewDoc, "previewDocBox", "允许学生预览文档"},
        {LockScreen, "lockScreenBox", "学生端强制置顶"},
        {Anno, "annoBox", "上台学生可以标注"},
        {HandUp, "handUpBox", "举手自动上台"},
        {AutoEndClass, "endClassBtn", "下课后自动结束课堂"},
    };
    for (const auto &box : boxes)
        m_checkBoxes[box.flag]
            = addCheckBox(QString::fromLatin1(box.name), QString::fromUtf8(box.title));
    m_timeBtn = new QLineEdit(this);
    m_timeBtn->setObjectName("timeBtn");
    m_timeBtn->setMaxLength(4);
    layout()->addWidget(m_timeBtn);
}

void VideoSettingWindow::setMicAndSpeakValue()
{
    if (const RoomState *state = RoomState::shareRoomState()) {
        m_fpsIndex = state->fps();
        m_resolutionIndex = state->resolutionIndex();
    }
    // An index outside its list shows no choice.
    m_fpsRateBtn->setText(DeviceCheckRules::entryAt(fpsArray, m_fpsIndex).value_or(QString()));
    m_resolutionBtn->setText(
        DeviceCheckRules::entryAt(resolutionArray, m_resolutionIndex).value_or(QString()));
    DeviceSettingsWindow::setMicAndSpeakValue();
}

void VideoSettingWindow::testCameraVideo(uint32_t cameraIndex)
{
    RoomManager *manager = facade();
    openglView()->show();
    openglView()->setVideoLeave(false);
    manager->SetDeviceState(0, true);
    IDevice *device = manager->GetDevice(0, static_cast<int32_t>(cameraIndex));
    if (!device)
        return;
    const auto fps = DeviceCheckRules::entryAt(fpsArray, m_fpsIndex);
    const auto size = DeviceCheckRules::sizeOfEntry(
        DeviceCheckRules::entryAt(resolutionArray, m_resolutionIndex).value_or(QString()));
    // A size or rate outside its list sends nothing.
    if (!fps || !size)
        return;
    registerRenderer(device, size->width(), size->height(), fps->toInt());
    manager->applyVideoDevice(device, size->width(), size->height(), fps->toInt(), seated());
}

void VideoSettingWindow::sendVideoParam(int64_t resolution, int64_t fps)
{
    const auto rate = DeviceCheckRules::entryAt(fpsArray, fps);
    const auto size = DeviceCheckRules::sizeOfEntry(
        DeviceCheckRules::entryAt(resolutionArray, resolution).value_or(QString()));
    if (!rate || !size)
        return;
    const RoomState *state = RoomState::shareRoomState();
    facade()->VideoSetParam(
        state ? state->myUserId() : 0, size->width(), size->height(), rate->toInt(), 0);
}

void VideoSettingWindow::setVideoResolution(int row)
{
    if (!DeviceCheckRules::entryAt(resolutionArray, row))
        return;
    m_resolutionIndex = row;
    sendVideoParam(m_resolutionIndex, m_fpsIndex);
    m_resolutionTableView->hide();
    m_resolutionBtn->setText(resolutionArray[row]);
    if (RoomState *state = RoomState::shareRoomState())
        state->setResolutionIndex(row);
    facade()->RoomSetData(QStringLiteral("video.resolution.index"), row);
}

void VideoSettingWindow::setVideoFPSRate(int row)
{
    if (!DeviceCheckRules::entryAt(fpsArray, row))
        return;
    m_fpsIndex = row;
    sendVideoParam(m_resolutionIndex, m_fpsIndex);
    m_fpsTableView->hide();
    m_fpsRateBtn->setText(fpsArray[row]);
    if (RoomState *state = RoomState::shareRoomState())
        state->setFps(row);
    // The row, not the rate.
    facade()->RoomSetData(QStringLiteral("video.fps.index"), row);
}
