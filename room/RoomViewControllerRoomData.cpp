/*
 * Applies room data and site settings to the room window as the service reports them. The entry
 * points choose a branch by key, and the larger cases go on to an apply method that stores the new
 * state before it updates the widgets. That state links the reports: the layout switch reads the
 * stored browse mode to decide which browser may show, and the seat lists read the class status to
 * decide on the guide. A class setting takes the same path whether it comes as room data or as a
 * site default.
 */
#include "DeviceDetection/DeviceSettingsWindow.h"
#include "DeviceDetection/VideoPreviewWindow.h"
#include "bridge/RoomManager.h"
#include "bridge/UserInfoBits.h"
#include "chat/ChatDataManager.h"
#include "chat/ChatMainView.h"
#include "collab/CollaborativeTitleView.h"
#include "collab/CollaborativeWebWindow.h"
#include "collab/StuCollabrativeWebView.h"
#include "documents/DocView.h"
#include "participants/HandRaiseStuViewController.h"
#include "participants/HandRaiseViewController.h"
#include "participants/UserListWindow.h"
#include "platform/AppVersion.h"
#include "platform/ImageCatalogue.h"
#include "platform/Localized.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/UserDefaults.h"
#include "room/ChildRoomViewController.h"
#include "room/CustomTitleView.h"
#include "room/RoomViewController.h"
#include "room/TabBarView.h"
#include "roomstate/RoomDataKeys.h"
#include "roomstate/SeatList.h"
#include "sharing/AsView.h"
#include "stage/StageController.h"
#include "stage/StageView.h"
#include "stage/StageWallView.h"
#include "stage/VideoOperationView.h"
#include "tools/StudentClassReport.h"

#include <QPushButton>
#include <QStringDecoder>
#include <QTimer>

namespace {

// Text from the class service; text that is not valid UTF-8 yields no text.
QString fromServiceText(const std::string &text)
{
    // Stateless makes the decoder treat the bytes as complete, so a character cut off at the end
    // counts as an error instead of being kept for a next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoding takes place in this conversion to QString; hasError must be asked afterwards,
    // and with auto in place of QString it would be asked too early.
    QString result = decoder(QByteArrayView(text.data(), qsizetype(text.size())));
    return decoder.hasError() ? QString() : result;
}

} // namespace

void RoomViewController::OnRoomData(const std::string &key, int64_t value)
{
    // The settings table is asked first, so a key with a row there never reaches the comparisons
    // below.
    if (const ClassSettingRow *row = ClassSettings::rowForRoomDataKey(key)) {
        applyClassSetting(*row, value);
    } else if (key == RoomDataKeys::ClassStatus) {
        applyClassStatus(value);
    } else if (key == RoomDataKeys::ChatMode) {
        onUserChatMode(value != 0);
    } else if (key == RoomDataKeys::VideoLayoutSwitch) {
        applyLayoutSwitch(value);
    } else if (key == RoomDataKeys::CoBrowseMode) {
        applyCollaborativeMode(value);
    }
    // Every other key, among them "class.mode", "user.rostrum", "qa.mode" and the "user.asker"
    // keys, needs nothing here.
}

void RoomViewController::applyClassSetting(const ClassSettingRow &row, int64_t value)
{
    // The value is taken over before the switch, because the branches mostly update the title bar
    // from the getters and not from the raw value.
    takeClassSetting(row, value);
    switch (row.setting) {
    case ClassSetting::AutoRecoder:
        if (m_titleView)
            m_titleView->changeStardAutoRecord(autoRecoder());
        break;
    case ClassSetting::AutoRinging:
        if (m_titleView)
            m_titleView->chageAutoRing(autoRinging());
        break;
    case ClassSetting::AutoEndRecoder:
        if (m_titleView)
            m_titleView->changeEndAutoRecord(autoEndRecoder());
        break;
    case ClassSetting::AutoEndRinging:
        if (m_titleView)
            m_titleView->changeEndRing(autoEndRinging());
        break;
    case ClassSetting::PopStuRepoder:
        if (m_titleView)
            m_titleView->changeAutoRepord(popStuRepoder());
        break;
    case ClassSetting::Responder:
        if (m_titleView)
            m_titleView->changeResponderWithRace(responder());
        break;
    case ClassSetting::Anno:
        if (m_titleView)
            m_titleView->chageStudenAnno(anno());
        break;
    case ClassSetting::HandUp:
        if (m_titleView)
            m_titleView->chageStudenhandUp(handUp());
        if (m_handupViewCol)
            m_handupViewCol->updateHandupButton();
        if (m_handupStuViewCol)
            m_handupStuViewCol->updateHandupButton();
        break;
    case ClassSetting::LockScreen:
        if (m_titleView)
            m_titleView->chageLockScreen(lockScreen());
        break;
    case ClassSetting::PreviewDoc:
        if (m_titleView)
            m_titleView->chageDocPreview(previewDoc());
        // The document view is handed my user id again on each change of this setting, for
        // teachers as well; only the tip below is limited to the student side.
        m_docView->setMyUserInfo(m_myUserId);
        if (m_myUser && !UserInfoBits::isTeacherSide(*m_myUser))
            showTipsView(value != 0
                             ? QStringLiteral("文档预览功能已开启，您可以查看黑板和文档啦")
                             : QStringLiteral("文档预览功能已关闭，您暂时不能查看黑板和文档啦"));
        break;
    case ClassSetting::EnablePraise:
        if (m_titleView)
            m_titleView->changeStuPraise(enablePraise());
        break;
    case ClassSetting::ResolutionIndex:
    // Resolution and frame rate share one call, so a change of either sets both on the stage
    // again.
    case ClassSetting::Fps:
        m_stageView->setVideoReloultionAndFps();
        break;
    case ClassSetting::EndClassTime:
        if (m_titleView)
            m_titleView->setTimeBtn();
        break;
    case ClassSetting::AutoEndClass:
        if (m_titleView)
            m_titleView->setEndClassBtn();
        break;
    case ClassSetting::AutomaticGain:
    case ClassSetting::EnableFlipp:
    case ClassSetting::EnableMirror:
        // Device settings: not carried as room data.
        break;
    }
}

void RoomViewController::applyClassStatus(int64_t value)
{
    // Stored for every value, since applySeatList shows its guides only while this is 0.
    m_isStart = value;
    QString text;
    if (value == 1) {
        text = QStringLiteral("上课啦，请认真听讲哦");
        // The stored gain choice is applied at class start because it is a device setting, which
        // does not arrive as room data.
        DeviceSettingsWindow::applyStoredAutomaticGain(manager(), *this);
        if (m_titleView) {
            m_titleView->updateClassBtnStatus(true);
            CustomTitleView::setImage(m_titleView->recordBtn(), QStringLiteral("录制-未开始"));
        }
        hideGuideView();
    } else if (value == 0) {
        // Not started (again): a class the service no longer has shows the button that starts it.
        if (m_titleView)
            m_titleView->updateClassBtnStatus(false);
    } else if (value == 2) {
        text = QStringLiteral("下课啦，下次再见哦～");
        // The report opens only for a known user who is not on the teacher side, and only if the
        // class setting asks for it.
        if (m_myUser && !UserInfoBits::isTeacherSide(*m_myUser) && popStuRepoder()) {
            // Built on first need and kept, so a class that ends a second time shows the same
            // window again.
            if (!m_studentReport)
                m_studentReport = new StudentClassReport("StudentClassReport", this);
            m_studentReport->showWindow();
            m_studentReport->setUserInfo(m_myUser);
        }
    }
    // Only 1 and 2 set a text. A return to 0 changes the button without a prompt or a broadcast
    // entry, and an unknown value is merely stored.
    if (text.isEmpty())
        return;
    showPromptWindowWithMsg(text);
    NotificationCenter::defaultCenter().postNotificationName(NotificationNames::AddBroadcastMsg,
                                                             {{"msg", text}});
}

void RoomViewController::onUserChatMode(bool allowed)
{
    // The permission is stored first, so that enableSendMessage at the end finds the new state.
    ChatDataManager::sharedInstanced()->setIsAllowAllStuChat(allowed);
    const QString text = Localized::string(allowed ? QStringLiteral("当前课堂允许聊天")
                                                   : QStringLiteral("当前课堂禁止聊天"));
    showPromptWindowWithMsg(text);
    NotificationCenter::defaultCenter().postNotificationName(NotificationNames::AddBroadcastMsg,
                                                             {{"msg", text}});
    if (ChildRoomViewController *child = childRoom())
        child->chatView()->enableSendMessage();
}

void RoomViewController::applyLayoutSwitch(int64_t value)
{
    if (m_videoOperaView && !m_videoOperaView->isHidden())
        m_videoOperaView->hide();
    // Only the lowest byte decides: 1 gives the wall, 0 the stage, and 256 would also give the
    // stage.
    m_isWallMode = static_cast<uint8_t>(value) != 0;
    // The seat coordinator takes the frames to the tiles of the layout shown from now on.
    m_stageController->setShownLayout(m_isWallMode ? static_cast<StageBaseView *>(m_stageWallView)
                                                   : static_cast<StageBaseView *>(m_stageView));
    ChildRoomViewController *child = childRoom();
    CollaborativeWebView *teacherBrowser
        = m_collaborativeWebWindow ? m_collaborativeWebWindow->collaborativeWebView() : nullptr;
    if (m_titleView)
        m_titleView->switchViewLayout(m_isWallMode);
    if (m_isWallMode) {
        if (child) {
            child->tabbarView()->hide();
            child->handRaiseButton()->hide();
            child->handRaiseLabel()->hide();
            child->handRaiseImageView()->hide();
        }
        m_videoWallView->show();
        m_videoWallView->raise();
        m_stageWallView->resetView();
        // The preview is closed by the id of the user it shows, so it has to be asked for that id
        // while it is still open.
        if (m_videoPrewviewWindow && m_videoPrewviewWindow->isVisible())
            hiddenVideoPreViewWindow(m_videoPrewviewWindow->previewId());
        if (m_handupViewCol)
            m_handupViewCol->hide();
        if (m_handupStuViewCol)
            m_handupStuViewCol->hide();
        m_stuCollabrativeWebView->hide();
        if (teacherBrowser)
            teacherBrowser->hide();
        m_collaborativeTitleView->hide();
    } else {
        m_videoWallView->hide();
        if (child) {
            child->tabbarView()->show();
            child->handRaiseButton()->show();
            // Entering the wall hid the label whatever its state, so coming back works it out
            // anew: teachers see it in any case, a student only while the own hand is raised.
            const bool handRaised
                = m_myUser && UserInfoBits::hasStatus(*m_myUser, UserInfoBits::HandRaised);
            child->handRaiseLabel()->setVisible(iAmTeacherSide() || handRaised);
            child->handRaiseImageView()->show();
        }
    }
    // In mode 0 no browser belongs on screen, and the stage branch above has not shown one.
    if (m_collaborativeMode == 0)
        return;
    // The presenter sees the teacher's browser with its title bar exactly while the stage layout
    // is up, and never the student page as well.
    if (iAmTeacherSide() && manager()->RoomGetPresentor() == m_myUserId) {
        if (teacherBrowser)
            teacherBrowser->setVisible(!m_isWallMode);
        m_collaborativeTitleView->setVisible(!m_isWallMode);
        m_stuCollabrativeWebView->hide();
        return;
    }
    if (teacherBrowser)
        teacherBrowser->hide();
    // Viewers have the page only in mode 1 on the stage. Mode 1 on the wall hides it, and so does
    // mode 2 in either layout, where the browser is watched as a share.
    m_stuCollabrativeWebView->setVisible(m_collaborativeMode == 1 && !m_isWallMode);
}

void RoomViewController::removeCollaborativeTabs(CollaborativeWebView *teacherBrowser)
{
    // deleteLater waits for the event loop, so each tab is hidden at once to vanish now. The delay
    // also keeps a tab alive whose own signal may have led here.
    for (QWidget *tab : m_collaborativeTitleView->btnViewArray()) {
        tab->hide();
        tab->deleteLater();
    }
    // The array has to be emptied in the same step, because its pointers dangle as soon as the
    // event loop deletes the tabs.
    m_collaborativeTitleView->btnViewArray().clear();
    if (teacherBrowser)
        teacherBrowser->removeAllWebView();
    // The current id named one of the removed tabs, and the delayed share in
    // applyCollaborativeMode reads it.
    m_collaborativeTitleView->setCurrentUUID(QString());
}

void RoomViewController::applyCollaborativeMode(int64_t value)
{
    // OnRoomNavigate makes the same call, since either report may be the first to need the
    // collaborative views.
    wireCollaborative();
    // Stored before any branch returns, because OnRoomNavigate and applyLayoutSwitch decide by it.
    m_collaborativeMode = value;
    CollaborativeWebView *teacherBrowser
        = m_collaborativeWebWindow ? m_collaborativeWebWindow->collaborativeWebView() : nullptr;
    if (value != 0 && iAmTeacherSide() && manager()->RoomGetPresentor() == m_myUserId) {
        m_stuCollabrativeWebView->hide();
        m_stuCollabrativeWebView->setWkWebView(nullptr);
        // Outside a reconnection the presenter's browser is left untouched. After one, the title
        // bar and the browser have to be brought back here.
        if (!m_isReconnect)
            return;
        m_collaborativeTitleView->show();
        if (teacherBrowser)
            teacherBrowser->show();
        if (value == 2) {
            m_isWebSharing = true;
            QPointer<RoomViewController> self(this);
            // Passing this as context drops the timer if the controller is destroyed within the
            // second. The tab id is read when the timer fires, so the tab current at that moment
            // is the one shared.
            QTimer::singleShot(1000, this, [self] {
                if (!self)
                    return;
                if (self->m_collaborativeWebWindow)
                    self->m_collaborativeWebWindow->collaborativeWebView()->webViewStartSharing(
                        self->m_collaborativeTitleView->currentUUID(), 1);
                // Cleared even if the browser window is gone by now; in mode 2 the reconnection
                // counts as handled only once this has run.
                self->m_isReconnect = false;
            });
        } else {
            m_isReconnect = false;
        }
        return;
    }
    if (value != 0) {
        m_collaborativeTitleView->hide();
        // In mode 2 viewers follow the presenter's browser through the sharing view, so their own
        // page is dropped; otherwise they load the address themselves.
        if (value == 2) {
            m_stuCollabrativeWebView->hide();
            m_stuCollabrativeWebView->setWkWebView(nullptr);
            m_asView->changeBrowerModeBegin();
        } else {
            m_stuCollabrativeWebView->show();
            // If the mode came before any address, the page is shown without loading, and
            // OnRoomNavigate loads the address when it arrives.
            if (!m_collaborativeStr.isEmpty())
                m_stuCollabrativeWebView->reloadWebViewForUrl(m_collaborativeStr);
        }
        m_isReconnect = false;
        return;
    }
    // From here on the mode is 0, and the clean-up is the same for presenter and viewers.
    m_collaborativeTitleView->hide();
    if (teacherBrowser) {
        teacherBrowser->hide();
        // The mode is over: so are the share of the browser and its key-frame requests.
        teacherBrowser->stopKeyFrames();
    }
    setIsWebSharing(false);
    m_stuCollabrativeWebView->hide();
    m_stuCollabrativeWebView->setWkWebView(nullptr);
    m_asView->changePresentorAsEnd();
    // With no tabs left there is nothing to take down, and the browser's views and the current tab
    // id stay untouched.
    if (!m_collaborativeTitleView->btnViewArray().isEmpty())
        removeCollaborativeTabs(teacherBrowser);
    m_isReconnect = false;
}

void RoomViewController::OnRoomDataKey(const std::string &key, const std::string &value)
{
    // A value that is not valid UTF-8 is handled from here on as empty text.
    const QString text = fromServiceText(value);
    if (key == RoomDataKeys::TeacherVideoSeat || key == RoomDataKeys::AttendeVideoSeat) {
        applySeatList(QString::fromStdString(key), text);
    } else if (key == RoomDataKeys::ClassEndCountdown) {
        if (m_titleView)
            m_titleView->refreshEndClassTime(text);
    }
}

void RoomViewController::applySeatList(const QString &key, const QString &list)
{
    const bool teacherSeats = key == RoomDataKeys::TeacherVideoSeat;
    if (teacherSeats) {
        // A teacher list ends the stage timer only once its count has reached 2; at 0 or 1 the
        // timer runs on.
        if (m_stageTimer && m_stageTimerCount >= 2)
            stopStageTimer();
        m_rostrumIdStr = list;
    } else {
        m_askerIdStr = list;
        m_oneKeyAskIdStr = list;
    }
    bool mine = false;
    for (const int64_t userId : SeatList::userIds(list)) {
        m_stageController->whenRoomData(key, userId);
        mine = mine || (m_myUserId != 0 && userId == m_myUserId);
    }
    if (teacherSeats) {
        const bool hasGuide = UserDefaults::standardUserDefaults().boolForKey("hasGuide");
        // Emptiness is judged by the text and not by the ids found in it. Others seated without me
        // hide the guide; my own seat can bring the class guide; an empty list can bring the seat
        // guide. Both guides need the teacher side, class status 0 and no stored "hasGuide".
        if (!list.isEmpty() && !mine) {
            hideGuideView();
        } else if (!list.isEmpty()) {
            if (!hasGuide && m_isStart == 0 && iAmTeacherSide())
                showClassGuideView();
        } else if (iAmTeacherSide() && m_isStart == 0 && !hasGuide && !m_isWallMode && !m_isMyOpera
                   && !m_isAutoGoState) {
            // The wall layout, m_isMyOpera and the automatic seat each suppress this guide; the
            // class guide above is not bound to them.
            showGuideView(1);
        }
    }
    // Posted after the list is stored and every id has gone to the stage controller, so observers
    // find the new seats.
    NotificationCenter::defaultCenter().postNotificationName(NotificationNames::TeacherSeatUpdate);
    ChildRoomViewController *child = childRoom();
    if (child && child->tabbarView()->userListWindow())
        child->tabbarView()->userListWindow()->updateAskersOnOffStatus();
}

bool RoomViewController::OnSettingSet(const std::string &key, int32_t val)
{
    if (key == "site.id") {
        m_postService->setUserSiteId(val);
    } else if (key == "training.user.my.id") {
        m_postService->setMyUsrId(val);
    } else if (key == "chat.disable.attendee.private") {
        // The setting says "disable" and the member says the opposite: 0 gives true, 1 gives
        // false.
        m_attendeePrivate = val == 0;
    } else if (key == "record.remind.interval") {
        m_recordRemindTime = val;
    } else if (key == "def.lock.scr.config") {
        // The site's default for the force-top class setting, taken as if the room data said it.
        applyClassSetting(ClassSettings::row(ClassSetting::LockScreen), val);
    } else if (key == "orvandale.auto.upseat") {
        m_isAutoGoState = static_cast<uint8_t>(val) != 0;
        // The class service may push its settings after the join result rather than before:
        // the automatic seat then starts with the setting.
        if (m_isAutoGoState && m_joinSucess)
            startStageTimer();
    }
    // Keys without a branch are accepted as well and change nothing.
    return true;
}

bool RoomViewController::OnSettingSet(const std::string &key, const std::string &valStr)
{
    const QString text = fromServiceText(valStr);
    if (key == "diagnose.upload.url") {
        m_postService->setUploadUrl(text);
    } else if (key == "web.api.url") {
        m_postService->setWebApiUrl(text);
    } else if (key == "training.user.my.name") {
        m_postService->setMyName(text);
    } else if (key == "training.class.id") {
        m_postService->setConfId(text);
    } else if (key == "training.user.my.id") {
        // This id may come as a number or as text; the overload for numbers fills the same field.
        m_postService->setMyUsrId(SeatList::leadingInteger(text));
    } else if (key == "training.class.name") {
        m_postService->setConfName(text);
        if (m_titleView)
            m_titleView->getClassName(text);
    } else if (key == "url.popup.before.leaving") {
        // Only kept here; userLeavePopUpUrl checks that it is a web address before opening it.
        m_leavePopUrl = text;
    } else if (key == "pic.server.address") {
        m_baseURL = text;
    } else if (key == "pic.upload.url") {
        // The question mark is added once here, so a query can be appended directly to the stored
        // address.
        m_scanURL = text + "?";
    } else if (key == "collaborative.start.page") {
        CollaborativeWebWindow::setSiteStartPage(text);
    }
    return true;
}

bool RoomViewController::OnSettingQuery(const std::string & /*key*/, int32_t /*val*/)
{
    return false;
}

bool RoomViewController::OnSettingQuery(const std::string &key, std::string &valStr)
{
    if (key == "app.version")
        valStr = AppVersion::bundleVersion().toStdString();
    // The answer is true for every key, but valStr is written only for the version and otherwise
    // keeps the caller's content.
    return true;
}

void RoomViewController::OnRoomNewEntranceBitData(uint32_t bits)
{
    // Bits 6 (binary 110) has bit 0 clear, so a teacher goes on to publish; bits 7 means it has
    // been done already. Students never publish.
    if ((bits & 1u) != 0 || !iAmTeacherSide())
        return;
    // The settings go out before bit 0 is set, because the bit tells others that they are there.
    initUserControl();
    // Bit 0 says the settings are published; the bit is named by its number.
    manager()->RoomNewEntranceBitSet(0);
}
