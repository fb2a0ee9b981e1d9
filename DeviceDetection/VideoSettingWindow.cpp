#include "DeviceDetection/VideoSettingWindow.h"

#include <QLayout>

VideoSettingWindow::VideoSettingWindow(const QString &nibName, QWidget *parent)
    : DeviceSettingsWindow(nibName, parent)
{
    setWindowTitle(QStringLiteral("音视频设置"));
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
