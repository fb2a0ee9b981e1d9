/*
 * Stands in for the class and room that the stage's views reach through StageHost. A test fills in
 * the records and settings, the views read them back through the overrides, and what the views ask
 * for is appended to one ordered list of text lines. Requests are recorded rather than carried
 * out, except that showing or hiding the menu also updates its hidden flag. A presenter question
 * stays open until the test answers it.
 */
#pragma once

#include "stage/StageHost.h"

#include <QStringList>

#include <functional>
#include <map>
#include <utility>

// A class and room for the stage's views: records by id, the presenter, the room's settings, and
// every call the views make, as text. Installed for its lifetime.
struct StageTestHost : StageHost
{
    // A map keeps its elements in place, so references from add() and pointers from user() stay
    // valid while more users are added.
    std::map<int64_t, UserInfo> users;
    int64_t presenterId = 0;
    int64_t me = 222;
    bool joined = true;
    int64_t resolution = 1;
    int64_t frameRate = 1;
    bool wall = false;
    QString lod;
    QString rostrumList;
    QString askerList;
    bool annoWithSeat = false;
    int64_t preview = 0;
    bool previewVisible = false;
    bool menuHidden = true;
    // The pointer is over the open menu.
    bool pointerInMenu = false;
    // The order of the calls is kept, so a test can compare the whole list and also notice a call
    // that should not have come.
    QStringList calls;
    // The last presenter question, waiting for answerConfirmation().
    QWidget *confirmOver = nullptr;
    std::function<void(bool)> pendingConfirmation;

    // The newest host becomes the current one, and destroying any host sets nullptr instead of
    // restoring an earlier one. With two hosts alive, finish with the first before building the
    // second.
    StageTestHost() { StageHost::setCurrent(this); }
    ~StageTestHost() override { StageHost::setCurrent(nullptr); }

    // Adding an id again overwrites these four fields and keeps the others, such as m_clientType.
    // The returned reference lets a test set those further fields.
    UserInfo &add(int64_t id, const char *name, int32_t role, uint32_t status)
    {
        UserInfo &user = users[id];
        user.m_userId = id;
        user.m_name = name;
        user.m_role = role;
        user.m_status = status;
        return user;
    }

    const UserInfo *user(int64_t id) override
    {
        const auto found = users.find(id);
        return found == users.end() ? nullptr : &found->second;
    }
    int64_t presenter() override { return presenterId; }
    // Leaves presenterId alone: a test that needs the new presenter to be read back must set it
    // itself.
    void setPresenter(int64_t id) override { calls << QStringLiteral("presenter %1").arg(id); }
    void videoSetParam(int64_t id, int32_t w, int32_t h, int32_t fps) override
    {
        calls << QStringLiteral("param %1 %2x%3 %4").arg(id).arg(w).arg(h).arg(fps);
    }
    void getPraiseInfo(const std::string &type, int64_t id) override
    {
        calls << QStringLiteral("praise %1 %2").arg(QString::fromStdString(type)).arg(id);
    }
    void setRoomData(const QString &key, const QString &value) override
    {
        // Both texts go into one arg() call, so a percent sign in the key or value is not taken
        // for a placeholder.
        calls << QStringLiteral("data %1=%2").arg(key, value);
    }
    void uploadPodiumTask(int64_t id, int64_t opt, int32_t action) override
    {
        calls << QStringLiteral("report %1 %2 %3").arg(id).arg(opt).arg(action);
    }
    int64_t myUserId() const override { return me; }
    bool joinSucess() const override { return joined; }
    int64_t resolutionIndex() const override { return resolution; }
    int64_t fps() const override { return frameRate; }
    QString rostrumIdStr() const override { return rostrumList; }
    QString askerIdStr() const override { return askerList; }
    bool anno() const override { return annoWithSeat; }
    bool wallShown() const override { return wall; }
    QString lodStatus() const override { return lod; }
    void showViewPrewviewWindow(int64_t id, const QString &count) override
    {
        calls << QStringLiteral("float %1 %2").arg(id).arg(count);
    }
    void hiddenVideoPreViewWindow(int64_t id) override
    {
        calls << QStringLiteral("dock %1").arg(id);
    }
    int64_t previewId() const override { return preview; }
    bool previewWindowVisible() const override { return previewVisible; }
    void showViewOperaView(int64_t id, const QRectF &frame) override
    {
        calls << QStringLiteral("menu %1 %2,%3").arg(id).arg(frame.x()).arg(frame.y());
        menuHidden = false;
    }
    void hiddenVideoOperationView() override
    {
        calls << QStringLiteral("menu hidden");
        menuHidden = true;
    }
    bool videoOperaViewHidden() const override { return menuHidden; }
    bool isInVideoOperation() const override { return pointerInMenu; }
    void getoffRostrum(int64_t id) override { calls << QStringLiteral("offRostrum %1").arg(id); }
    void getoffAsker(int64_t id) override { calls << QStringLiteral("offAsker %1").arg(id); }
    // Keeps the callback without calling it. A second question replaces an unanswered first one,
    // whose callback is then dropped.
    void confirmPresenterChange(int64_t type,
                                int64_t id,
                                QWidget *over,
                                std::function<void(bool)> done) override
    {
        calls << QStringLiteral("confirm %1 %2").arg(type).arg(id);
        confirmOver = over;
        pendingConfirmation = std::move(done);
    }
    // Answers the last presenter question, once, as the user would in the room's window.
    void answerConfirmation(bool yes)
    {
        // The callback is taken out before it runs, so a question asked from inside it is kept for
        // the next answer, and answering twice does nothing the second time.
        std::function<void(bool)> done = std::exchange(pendingConfirmation, nullptr);
        if (done)
            done(yes);
    }
};
