#pragma once

#include "frameworks/libPramoxOSX/include/VoteRecords.h"
#include "votes/VoteModels.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class RoomManager;

// What the vote store asks of the room (the room controller implements it): its user, its
// count-down, its vote windows, and the student's consent before an outside address opens.
class VoteDataManagerDelegate
{
public:
    virtual ~VoteDataManagerDelegate() = default;
    virtual int64_t myUserId() const { return 0; }
    virtual bool isCounting() const { return false; }
    virtual void showVoteReviewWindowControllerWithModel(const std::shared_ptr<VotePageModel> &) {}
    virtual void showVoteWindowController() {}
    // Asks whether the outside address may open; answer on the main thread, later or at once.
    // Without a room nothing opens.
    virtual void askToOpenOutsideAddress(const QUrl &, std::function<void(bool)> answer)
    {
        answer(false);
    }
};

// The process's vote store: every paper of the class, the paper being edited and the one under
// review. It turns papers into the service's vote records and back, sends the vote requests, and
// takes each paper back from the service's echo (a request changes nothing here by itself).
class VoteDataManager
{
public:
    // More questions than this in one paper from the service are refused whole: the service keeps
    // far fewer, and each question costs row measurements.
    static constexpr int MaxQuestionsPerPaper = 200;

    static VoteDataManager *sharedInstanced();
    // The program's allocation: throws SingleInstanceError once the shared store exists, so that
    // only sharedInstanced() makes the program's store.
    VoteDataManager();
    // A store beside the shared one, for tests that play several clients in one process.
    struct SeparateStore
    {};
    explicit VoteDataManager(SeparateStore) {}
    VoteDataManager(const VoteDataManager &) = delete;
    VoteDataManager &operator=(const VoteDataManager &) = delete;

    // The facade requests go through; RoomManager::shareRoomManager() unless set.
    void setFacade(RoomManager *facade) { m_facade = facade; }
    RoomManager *facade() const;
    void setDelegate(VoteDataManagerDelegate *delegate) { m_delegate = delegate; }
    VoteDataManagerDelegate *delegate() const { return m_delegate; }

    QList<std::shared_ptr<VotePageModel>> &voteInfoList() { return m_voteInfoList; }
    const std::shared_ptr<VotePageModel> &currentPage() const { return m_currentPage; }
    void setCurrentPage(std::shared_ptr<VotePageModel> page) { m_currentPage = std::move(page); }
    const std::shared_ptr<VotePageModel> &reviewPage() const { return m_reviewPage; }
    void setReviewPage(std::shared_ptr<VotePageModel> page) { m_reviewPage = std::move(page); }
    const std::shared_ptr<VotePageModel> &stuPage() const { return m_stuPage; }
    void setStuPage(std::shared_ptr<VotePageModel> page) { m_stuPage = std::move(page); }

    // --- requests (each answers the library's flag) ---------------------------------------------
    bool addCurrentVote();
    bool addVote(const VotePageModel &page);
    bool publishVote(const VotePageModel &page);
    bool endVote(const VotePageModel &page);
    bool publishResultVote(const VotePageModel &page);
    bool deleteVote(const VotePageModel &page);
    // The student's submission: marks every question's result, and unless the answering has
    // ended, files the behaviour report and sends the chosen options.
    bool submitVote(VotePageModel &page);
    bool thirdVote(const QString &url);
    // Opens an outside vote address in the web browser once the room's user agrees; only http
    // and https addresses with a host (a text without a scheme gets "http://").
    void openThirdVote(const QString &url);
    bool voteImport(const QString &text);
    QString voteExport();
    void closeResult();
    void showReviewViewController(const std::shared_ptr<VotePageModel> &page);
    void showVoteMainWindowController();
    bool isCounting() const;
    static const QStringList &maxAnsSerialList() { return VoteQaModel::maxAnsSerialList(); }

    // --- spreadsheets -------------------------------------------------------------------------
    // Writes the paper's text questions as a one-sheet workbook; false when it was not written.
    bool exportExcelToPath(const QString &path, const VotePageModel &page);
    // Makes a paper of the workbook's text questions and sends it; nothing on success, else the
    // messages by question number ("0" for the whole file).
    std::optional<QMap<QString, QString>> importFromExcelPath(const QString &path);

    // --- what the room controller does with the service's papers --------------------------------
    // The paper a record describes.
    static std::shared_ptr<VotePageModel> getVotePageModelFromVoteGroup(const CVoteGroup &group);
    // The record sent for a paper: owner, flags, title, time, questions and options.
    static CVoteGroup voteGroupFromPage(const VotePageModel &page, int64_t ownerId);
    // Puts the record's paper in the list: in place of the paper with its id, else of a paper
    // without an id and with its title, else at the end. Answers the listed paper; nothing for a
    // record the store refuses (too many questions).
    std::shared_ptr<VotePageModel> updateVoteData(const CVoteGroup &group);
    // Removes the first paper with the id; false when none is listed.
    bool removeVote(const QString &strId);
    // The first listed paper with the id.
    std::shared_ptr<VotePageModel> pageWithId(const QString &strId) const;

    // --- scoring ------------------------------------------------------------------------------
    // Right when the chosen options are exactly the right ones (no choice on a question without a
    // right option is right); a question without options is never right.
    static bool isAnsweredRight(const VoteQaModel &question);
    static int32_t rightQuestionCount(const VotePageModel &page);
    // The points of the questions answered right.
    static int64_t scoreOfAnswers(const VotePageModel &page);

    // The address openThirdVote may open; nothing for any other text.
    static std::optional<QUrl> outsideVoteAddress(const QString &text);
    // What opens an agreed address; QDesktopServices::openUrl unless replaced (tests).
    void setUrlOpener(std::function<bool(const QUrl &)> opener) { m_urlOpener = std::move(opener); }

private:
    int64_t myUserId() const;

    RoomManager *m_facade = nullptr;
    VoteDataManagerDelegate *m_delegate = nullptr;
    QList<std::shared_ptr<VotePageModel>> m_voteInfoList;
    std::shared_ptr<VotePageModel> m_currentPage = std::make_shared<VotePageModel>();
    std::shared_ptr<VotePageModel> m_reviewPage;
    std::shared_ptr<VotePageModel> m_stuPage;
    std::function<bool(const QUrl &)> m_urlOpener;
};
