#pragma once

#include "documents/DocManageHost.h"
#include "documents/DocViewRoom.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

// One question the document area asked of the room's windows: a confirmation (its tip type and
// document) or the upload tips (type 0, the tips' type in `name`), and the answer still owed.
struct DocQuestion
{
    QPointer<QWidget> over;
    int64_t tipType = 0;
    uint32_t docId = 0;
    bool onServer = false;
    QString name;
    QString tips;
    std::function<void(bool)> done;
};

// The room's confirmation and upload tips windows as the document area's tests see them: every
// question is written down and waits until the test answers it, as the user would.
class DocQuestions
{
public:
    std::vector<DocQuestion> asked;
    std::vector<QWidget *> tipsHidden;

    void confirm(QWidget *over,
                 int64_t tipType,
                 uint32_t docId,
                 bool onServer,
                 const QString &name,
                 std::function<void(bool)> done)
    {
        asked.push_back({over, tipType, docId, onServer, name, {}, std::move(done)});
    }
    void showTips(QWidget *over,
                  const QString &type,
                  const QString &tips,
                  std::function<void(bool)> done)
    {
        asked.push_back({over, 0, 0, false, type, tips, std::move(done)});
    }

    const DocQuestion &last() const { return asked.back(); }
    // Answers the last question, once.
    void answer(bool yes)
    {
        std::function<void(bool)> done = std::exchange(asked.back().done, nullptr);
        if (done)
            done(yes);
    }
};

// A host of the document area (the room, the document list's area) whose dialogs are the
// questions above.
template<class Host>
class AnsweringDialogs
    : public Host
    , public DocQuestions
{
public:
    void confirmDocumentAction(QWidget *over,
                               int64_t tipType,
                               uint32_t docId,
                               bool onServer,
                               const QString &name,
                               std::function<void(bool)> done) override
    {
        confirm(over, tipType, docId, onServer, name, std::move(done));
    }
    void showUploadTips(QWidget *over,
                        const QString &type,
                        const QString &tips,
                        std::function<void(bool)> done) override
    {
        showTips(over, type, tips, std::move(done));
    }
    void hideUploadTips(QWidget *over) override { tipsHidden.push_back(over); }
};

// A room for the document view that asks through DocQuestions.
using QuestionRoom = AnsweringDialogs<DocViewRoom>;
