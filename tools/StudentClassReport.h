#pragma once

#include "frameworks/libPramoxOSX/include/UserInfo.h"
#include "ui/WindowController.h"

#include <QLabel>
#include <QPointer>
#include <QVariantMap>

#include <optional>
#include <string>

// The student's class report at the end of a class. It shows the student's name and no
// figures.
class StudentClassReport : public WindowController
{
    Q_OBJECT
public:
    explicit StudentClassReport(const QString &windowNibName = "StudentClassReport",
                                QWidget *parent = nullptr);

    // Keeps a copy of the local user's record and shows the name.
    void setUserInfo(const UserInfo *user);
    const std::optional<UserInfo> &userInfo() const { return m_userInfo; }
    QLabel *nameLabel() const { return m_nameLabel; }
    // The behaviour requester's reply for the report: with "code" 200 the "data" figures
    // ("classDuration", "handUp", "interactionDuration", "answerNumber", "medalNumber") are kept.
    void OnRequestResultString(const std::string &strUserId, const std::string &strJson);
    const QVariantMap &figures() const { return m_figures; }

protected:
    void loadWindow() override;
    void windowDidLoad() override;

private:
    std::optional<UserInfo> m_userInfo;
    QVariantMap m_figures;
    QPointer<QLabel> m_nameLabel;
};
