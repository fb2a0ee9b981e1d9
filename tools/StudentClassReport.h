#pragma once

#include "frameworks/libPramoxOSX/include/UserInfo.h"
#include "ui/WindowController.h"

#include <QLabel>
#include <QPointer>
#include <QVariantMap>

#include <optional>
#include <string>

// The student's class report at the end of a class: the student's name and, once the behaviour
// requester answers (kind 31), the class's length, the hand raises, the time in interaction, the
// cards answered and the medals.
class StudentClassReport : public WindowController
{
    Q_OBJECT
public:
    explicit StudentClassReport(const QString &windowNibName = "StudentClassReport",
                                QWidget *parent = nullptr);

    // The report's request kind of the behaviour requester.
    static constexpr int32_t ReportRequest = 31;

    // Keeps a copy of the local user's record, shows the name and asks for the report.
    void setUserInfo(const UserInfo *user);
    const std::optional<UserInfo> &userInfo() const { return m_userInfo; }
    QLabel *nameLabel() const { return m_nameLabel; }
    // The behaviour requester's reply for the report: with "code" 200 each figure of "data"
    // ("classDuration", "handUp", "interactionDuration", "answerNumber", "medalNumber") that is
    // present is kept and shown; absent ones keep what they showed. Other codes, texts that are
    // not JSON and replies without "data" change nothing.
    void OnRequestResultString(const std::string &strUserId, const std::string &strJson);
    const QVariantMap &figures() const { return m_figures; }
    QLabel *classTimeTF() const { return m_classTimeTF; }
    QLabel *videoTimeTF() const { return m_videoTimeTF; }
    QLabel *handUpTimes() const { return m_handUpTimes; }
    QLabel *cardTimes() const { return m_cardTimes; }
    QLabel *medalNumber() const { return m_medalNumber; }

protected:
    void loadWindow() override;
    void windowDidLoad() override;

private:
    std::optional<UserInfo> m_userInfo;
    QVariantMap m_figures;
    QPointer<QLabel> m_nameLabel;
    QPointer<QLabel> m_classTimeTF;
    QPointer<QLabel> m_videoTimeTF;
    QPointer<QLabel> m_handUpTimes;
    QPointer<QLabel> m_cardTimes;
    QPointer<QLabel> m_medalNumber;
};
