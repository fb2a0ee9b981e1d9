/*
 * Drives the question editor through its buttons, fields and cell tags, then checks the question
 * model, the visible widgets and what the editor hands back. The fixture installs a scripted
 * uploader as the shared one before a test opens its editor, and takes it out again afterwards.
 * Upload answers arrive through the event loop, and option cells may not be there at once, so
 * tests wait with TestWait::until before they read such results. Questions that commit are
 * collected in handedBack together with the continue flag.
 */
#include "testsupport/TestWait.h"
#include "ui/PhotoRemindWindowController.h"
#include "ui/Toast.h"
#include "votes/VoteAddQAWindowController.h"
#include "votes/VotePictureUploader.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The picture server of these tests: answers as told, after the call returns, and writes two
// addresses per uploaded picture as the real one does.
struct EditorScriptedUploader : VotePictureUploader
{
    // Read when an upload starts, not when it answers, so a change in between affects the next
    // upload and not the pending one.
    bool succeed = true;
    int calls = 0;
    void uploadImagesWithModel(const std::shared_ptr<VoteQaModel> &model,
                               std::function<void(bool)> completion) override
    {
        ++calls;
        const bool ok = succeed;
        // The zero timer lets the call return before the completion runs, so a test has to let the
        // event loop turn before it sees a result. The lambda shares ownership of the model, which
        // therefore outlives the wait. A question without a local stem picture still gets the told
        // answer, but no addresses.
        QTimer::singleShot(0, [model, ok, completion] {
            if (ok && !model->qInfoBean.quesImagePath.isEmpty())
                model->qInfoBean.quesImgUrlList
                    = {"http://pictures.test/s.png", "http://pictures.test/f.png"};
            completion(ok);
        });
    }
};

class VoteAddQAWindowControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        VotePictureUploader::setShared(uploader);
    }
    // Otherwise this fixture's uploader would stay installed for the next test.
    void TearDown() override { VotePictureUploader::setShared(nullptr); }

    // A small picture file, padded to the given size when asked (readers stop at its end).
    QString pictureFile(const QString &name, qint64 padTo = 0)
    {
        const QString path = folder.filePath(name);
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::red);
        EXPECT_TRUE(image.save(path, "PNG"));
        if (padTo > 0) {
            QFile file(path);
            EXPECT_TRUE(file.open(QIODevice::Append));
            // The zeros go behind the complete PNG and bring the file to exactly padTo bytes, so
            // it is large on disk yet still decodes as a 40 by 30 picture. padTo has to exceed the
            // size of the encoded image.
            file.write(QByteArray(padTo - file.size(), '\0'));
        }
        return path;
    }

    // A null model opens the editor for a new question, a given one for editing. The callback
    // captures the fixture, so the returned editor must not outlive it; the tests keep it in a
    // local variable.
    std::unique_ptr<VoteAddQAWindowController> openEditor(std::shared_ptr<VoteQaModel> model)
    {
        auto editor = std::make_unique<VoteAddQAWindowController>("VoteAddQAWindowController",
                                                                  std::move(model));
        editor->setAddQaCallBack([this](bool again, const std::shared_ptr<VoteQaModel> &q) {
            handedBack.push_back({again, q});
        });
        editor->showWindow();
        return editor;
    }

    // Also checks that both commit buttons agree. The enabled state can be read while a button is
    // hidden, so this works for an edited question too, where the continue button is not shown.
    static bool commitEnabled(const VoteAddQAWindowController &editor)
    {
        EXPECT_EQ(editor.continueButton()->isEnabled(), editor.saveButton()->isEnabled());
        return editor.saveButton()->isEnabled();
    }

    // Writes the options as one string with a star behind each marked letter: four options with
    // the second marked give "AB*CD".
    static QString letters(const QList<VoteAnsInfoBean> &options)
    {
        QString shown;
        for (const auto &option : options)
            shown += option.ansNum + (option.selected ? QStringLiteral("*") : QString());
        return shown;
    }

    QTemporaryDir folder;
    std::shared_ptr<EditorScriptedUploader> uploader = std::make_shared<EditorScriptedUploader>();
    // One entry per callback, so the size tells how often a question was handed back; the flag is
    // true for the continue button and false for the save button.
    std::vector<std::pair<bool, std::shared_ptr<VoteQaModel>>> handedBack;
};

} // namespace

TEST_F(VoteAddQAWindowControllerTest, ANewQuestionCommitsOnlyWithAStemAndEnoughMarks)
{
    auto editor = openEditor(nullptr);
    // A reference to the editor's own model, so the later checks see each change without fetching
    // it again.
    const VoteQaModel &model = *editor->qaModel();
    EXPECT_EQ(letters(model.textAnsList), "ABCD");
    EXPECT_FALSE(model.isMultiSelect);
    EXPECT_EQ(editor->scoreTextField()->text(), "0");
    EXPECT_TRUE(editor->continueButton()->isVisible());
    EXPECT_FALSE(commitEnabled(*editor));

    editor->questionTextView()->setPlainText("abc");
    // A stem alone is not enough; single choice also wants one marked option.
    EXPECT_FALSE(commitEnabled(*editor));
    editor->textAnsCell(1)->selectButton()->click();
    EXPECT_TRUE(commitEnabled(*editor));
    // A marked option stays marked in single choice.
    editor->textAnsCell(1)->selectButton()->click();
    EXPECT_EQ(letters(model.textAnsList), "AB*CD");
    EXPECT_TRUE(commitEnabled(*editor));

    // Multiple choice clears the marks and wants two.
    editor->multiButton()->click();
    EXPECT_EQ(letters(model.textAnsList), "ABCD");
    EXPECT_FALSE(commitEnabled(*editor));
    // The next line dereferences a cell, and textAnsCell can return null while the list has not
    // built it. Waiting for index 3, the last of the four, precedes the use of the first.
    ASSERT_TRUE(TestWait::until([&] { return editor->textAnsCell(3) != nullptr; }));
    editor->textAnsCell(0)->selectButton()->click();
    EXPECT_FALSE(commitEnabled(*editor));
    // The click on the first option may have renewed the cells, so the last one is waited for
    // again before it is pressed.
    ASSERT_TRUE(TestWait::until([&] { return editor->textAnsCell(3) != nullptr; }));
    editor->textAnsCell(3)->selectButton()->click();
    EXPECT_TRUE(commitEnabled(*editor));

    // A stem of blanks is no stem; a line break is.
    editor->questionTextView()->setPlainText(" \t ");
    EXPECT_FALSE(commitEnabled(*editor));
    editor->questionTextView()->setPlainText("\n");
    EXPECT_TRUE(commitEnabled(*editor));

    // Picture options look at their own marks only.
    editor->imageTypeButton()->click();
    EXPECT_FALSE(commitEnabled(*editor));
    // The marks on A and D outlast the visit to the picture options, so going back to text makes
    // the question complete again.
    editor->textTypeButton()->click();
    EXPECT_TRUE(commitEnabled(*editor));
}

TEST_F(VoteAddQAWindowControllerTest, TextsAreCutTo200AndTheScoreCappedAt100)
{
    auto editor = openEditor(nullptr);
    // This character is one UTF-16 unit, so size() counts 250 before the cut and 200 after it.
    editor->questionTextView()->setPlainText(QString(250, u'题'));
    EXPECT_EQ(editor->questionTextView()->toPlainText().size(), 200);
    EXPECT_EQ(editor->qaModel()->qInfoBean.quesText.size(), 200);

    // An option's text: typed in its field, cut in the field and in the model.
    VoteTextAnsCellView *cell = editor->textAnsCell(2);
    ASSERT_NE(cell, nullptr);
    // The text is inserted into the focused field as typing would do, so the field's own edit
    // handling runs and passes the cut text on to the model.
    cell->ansTextField()->setFocus();
    cell->ansTextField()->insert(QString(250, u'x'));
    EXPECT_EQ(cell->ansTextField()->text().size(), 200);
    EXPECT_EQ(editor->qaModel()->textAnsList[2].ansText.size(), 200);

    // Typed text and expected display: above the cap becomes 100, letters give 0, a leading zero
    // is dropped, and an empty field reads 0.
    const std::pair<const char *, const char *> scores[]
        = {{"150", "100"}, {"abc", "0"}, {"07", "7"}, {"", "0"}, {"55", "55"}};
    for (const auto &[typed, shown] : scores) {
        editor->scoreTextField()->clear();
        editor->scoreTextField()->setFocus();
        editor->scoreTextField()->insert(QString::fromUtf8(typed));
        EXPECT_EQ(editor->scoreTextField()->text(), QString::fromUtf8(shown)) << typed;
        EXPECT_EQ(editor->qaModel()->score, QString::fromUtf8(shown).toInt()) << typed;
    }
}

TEST_F(VoteAddQAWindowControllerTest, TextOptionsKeepTwoToEightAndAreReletteredOnDelete)
{
    auto editor = openEditor(nullptr);
    VoteQaModel &model = *editor->qaModel();
    // The texts are set in the model alone. After B is deleted, "third" moves from index 2 to 1
    // and "fourth" from 3 to 2, which shows that the letters are given out anew while each text
    // stays with its option.
    model.textAnsList[2].ansText = "third";
    model.textAnsList[3].ansText = "fourth";
    editor->textAnsCell(1)->deleteButton()->click();
    ASSERT_TRUE(TestWait::until([&] { return editor->textAnsTableView()->count() == 3; }));
    EXPECT_EQ(letters(model.textAnsList), "ABC");
    EXPECT_EQ(model.textAnsList[1].ansText, "third");
    // The row's field must show the moved text as well, so the view is checked along with the
    // model.
    EXPECT_EQ(editor->textAnsCell(2)->ansTextField()->text(), "fourth");

    editor->textAnsCell(0)->deleteButton()->click();
    ASSERT_TRUE(TestWait::until([&] { return editor->textAnsTableView()->count() == 2; }));
    editor->textAnsCell(0)->deleteButton()->click();
    // Lets pending events run, so that a deletion carried out late would show up before the count
    // is checked. Two options are the minimum, hence the press has no effect.
    QCoreApplication::processEvents();
    EXPECT_EQ(model.textAnsList.size(), 2);

    // Starting from two options, six presses add C to H and the other four are ignored. The add
    // button stays enabled at the limit.
    for (int i = 0; i < 10; ++i)
        editor->addAnsButton()->click();
    EXPECT_EQ(letters(model.textAnsList), "ABCDEFGH");
    EXPECT_EQ(editor->textAnsTableView()->count(), 8);
    EXPECT_TRUE(editor->addAnsButton()->isEnabled());
}

TEST_F(VoteAddQAWindowControllerTest, CommittingChecksUploadsAndHandsBackOnce)
{
    auto editor = openEditor(nullptr);
    QPointer<VoteAddQAWindowController> guard(editor.get());
    editor->questionTextView()->setPlainText("stem");
    // The file is small enough to be taken at once, without the prompt that a large picture brings
    // up.
    editor->chooseTopicImageFile(pictureFile("stem.png"));
    ASSERT_TRUE(editor->topicImageBgView()->isVisible());
    editor->textAnsCell(0)->selectButton()->click();
    VoteQaModel &model = *editor->qaModel();
    for (int i = 0; i < 4; ++i)
        model.textAnsList[i].ansText = QString("option %1").arg(i);
    model.textAnsList[3].ansText = "   ";

    // An option of blanks stops the commit before any upload.
    editor->saveButton()->click();
    EXPECT_EQ(Toast::shared()->text(), "选项内容不能为空");
    EXPECT_EQ(uploader->calls, 0);

    // A failed upload keeps the window and its content.
    model.textAnsList[3].ansText = "four";
    uploader->succeed = false;
    editor->continueButton()->click();
    // The toast still holds the message about the empty option until the upload has failed, so
    // waiting for the new text cannot end early.
    ASSERT_TRUE(TestWait::until([&] { return Toast::shared()->text() == "上传失败"; }));
    EXPECT_EQ(uploader->calls, 1);
    EXPECT_TRUE(handedBack.empty());
    EXPECT_TRUE(editor->isVisible());
    // The local path must outlast the failure, because the next commit uploads from it again.
    EXPECT_FALSE(model.qInfoBean.quesImagePath.isEmpty());

    // The second commit uploads again and hands the question back with the continue flag.
    uploader->succeed = true;
    editor->continueButton()->click();
    ASSERT_TRUE(TestWait::until([&] { return !handedBack.empty(); }));
    EXPECT_EQ(uploader->calls, 2);
    ASSERT_EQ(handedBack.size(), 1u);
    EXPECT_TRUE(handedBack[0].first);
    // The very same object is handed back, not a copy, so the addresses written by the uploader
    // are in it.
    EXPECT_EQ(handedBack[0].second, editor->qaModel());
    EXPECT_EQ(handedBack[0].second->qInfoBean.quesImgUrlList.size(), 2);
    EXPECT_FALSE(editor->isVisible());
}

TEST_F(VoteAddQAWindowControllerTest, WithoutAPictureServerOnlyAQuestionWithoutLocalPicturesCommits)
{
    // Replaces the uploader that SetUp installed, before the editor is opened.
    VotePictureUploader::setShared(nullptr);
    auto editor = openEditor(nullptr);
    editor->questionTextView()->setPlainText("stem");
    editor->textAnsCell(0)->selectButton()->click();
    for (auto &option : editor->qaModel()->textAnsList)
        option.ansText = "x";
    editor->chooseTopicImageFile(pictureFile("stem.png"));
    editor->saveButton()->click();
    ASSERT_TRUE(TestWait::until([&] { return Toast::shared()->text() == "上传失败"; }));
    EXPECT_TRUE(handedBack.empty());

    // Without its picture the question has nothing to upload, so the commit succeeds even though
    // no uploader is set.
    editor->topicDeleteButton()->click();
    editor->saveButton()->click();
    ASSERT_TRUE(TestWait::until([&] { return handedBack.size() == 1; }));
    EXPECT_FALSE(handedBack[0].first);
}

TEST_F(VoteAddQAWindowControllerTest, AnEditedQuestionShowsItsStemWholeUntilTheFirstEdit)
{
    auto question = std::make_shared<VoteQaModel>();
    question->qInfoBean.quesText = QString(230, u'a');
    // Addresses without a local path stand for a picture uploaded earlier.
    question->qInfoBean.quesImgUrlList
        = {"http://pictures.test/s.png", "http://pictures.test/f.png"};
    question->textAnsList[0].selected = true;
    // The editor is expected to fill an empty picture list with four options on opening, so that
    // switching the kind finds cells to show.
    question->imageAnsList.clear();
    auto editor = openEditor(question);
    EXPECT_TRUE(editor->isEdit());
    EXPECT_FALSE(editor->continueButton()->isVisible());
    EXPECT_EQ(editor->questionTextView()->toPlainText().size(), 230);
    EXPECT_EQ(editor->qaModel()->imageAnsList.size(), 4);
    EXPECT_TRUE(editor->topicImageBgView()->isVisible());
    // While the stem has a picture, no second one can be chosen; deleting it enables the button
    // again.
    EXPECT_FALSE(editor->topicImageButton()->isEnabled());

    // Typing at the end makes 231 characters, and the cut keeps the first 200. The new "b" is
    // therefore lost and 200 times "a" remains. Opening alone cuts nothing.
    editor->questionTextView()->moveCursor(QTextCursor::End);
    editor->questionTextView()->insertPlainText("b");
    EXPECT_EQ(editor->qaModel()->qInfoBean.quesText, QString(200, u'a'));

    // Deleting the uploaded stem picture removes it for good.
    editor->questionTextView()->clear();
    // The stem text is empty here, but the uploaded picture counts as a stem. Once the picture is
    // deleted as well, the commit is refused.
    EXPECT_TRUE(commitEnabled(*editor));
    editor->topicDeleteButton()->click();
    EXPECT_TRUE(editor->qaModel()->qInfoBean.quesImgUrlList.isEmpty());
    EXPECT_FALSE(editor->topicImageBgView()->isVisible());
    EXPECT_TRUE(editor->topicImageButton()->isEnabled());
    EXPECT_FALSE(commitEnabled(*editor));
}

TEST_F(VoteAddQAWindowControllerTest, TheStemPictureMovesTheOptionsDown)
{
    auto editor = openEditor(nullptr);
    // The positions are taken before the picture is chosen, since the checks below compare against
    // them.
    const int withoutTop = editor->ansTypeButton()->geometry().top();
    const int withoutHeight = editor->textAnsTableView()->height();
    const int listBottom = editor->textAnsTableView()->geometry().bottom();
    editor->chooseTopicImageFile(pictureFile("stem.png"));
    // The picture frame's 100 points plus its gaps push the kind row down; the list keeps its
    // bottom and loses the same height.
    const int shift = editor->ansTypeButton()->geometry().top() - withoutTop;
    // The sum is 105, so the list must start 105 lower and be 105 shorter.
    EXPECT_EQ(shift, 10 + 100 + 19 - 24);
    EXPECT_EQ(editor->textAnsTableView()->geometry().bottom(), listBottom);
    EXPECT_EQ(editor->textAnsTableView()->height(), withoutHeight - shift);
    EXPECT_EQ(editor->imageScrollView()->height(), editor->textAnsTableView()->height());
    // QRect::bottom() is the last row inside the rectangle, so 1 is added to reach the edge before
    // the gap of 10.
    EXPECT_EQ(editor->textAnsTableView()->geometry().top(),
              editor->ansTypeButton()->geometry().bottom() + 1 + 10);
}

TEST_F(VoteAddQAWindowControllerTest, PictureOptionsFillTheGridFourToARow)
{
    auto editor = openEditor(nullptr);
    editor->imageTypeButton()->click();
    ASSERT_TRUE(editor->imageScrollView()->isVisible());
    EXPECT_FALSE(editor->textAnsTableView()->isVisible());
    const int width = editor->imageDocumentView()->width();
    // Four cells of 112 take 448; the rest is split into five equal gaps, one before each cell and
    // one at the right. A width of 548 gives a gap of 20 and cells at 20, 152, 284 and 416.
    const int gap = (width - 448) / 5;
    for (int i = 0; i < 4; ++i) {
        QWidget *cell = editor->imageCell(i);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->geometry(), QRect(gap + i * (112 + gap), 0, 112, 152));
        EXPECT_TRUE(cell->findChild<QWidget *>("addTile")->isVisible());
        EXPECT_FALSE(cell->findChild<QWidget *>("pictureView")->isVisible());
    }
    editor->addAnsButton()->click();
    editor->addAnsButton()->click();
    ASSERT_TRUE(TestWait::until([&] { return editor->imageCell(5) != nullptr; }));
    // Index 4 opens the second row, one cell height of 152 further down and at the same left edge
    // as index 0.
    EXPECT_EQ(editor->imageCell(4)->geometry().topLeft(), QPoint(gap, 152));
    EXPECT_EQ(editor->imageCell(5)->geometry().topLeft(), QPoint(2 * gap + 112, 152));
    // Six options need two rows, 2 * 152 = 304, but the document never gets lower than the scroll
    // view that shows it.
    EXPECT_EQ(editor->imageDocumentView()->height(),
              std::max(304, editor->imageScrollView()->height()));
}

TEST_F(VoteAddQAWindowControllerTest, PictureCellsChooseMarkRemoveAndDelete)
{
    using Tag = VoteAddQAWindowController::CellTag;
    auto editor = openEditor(nullptr);
    editor->imageTypeButton()->click();
    VoteQaModel &model = *editor->qaModel();
    // Dropping D from the model directly leaves A to C, so the cells have to be reloaded to match.
    // It also makes index 3 out of range for the tag check below.
    model.imageAnsList.removeLast();
    editor->reloadImageScrollView();

    // B and C get pictures; C is marked, then D is out of range and changes nothing.
    editor->chooseAnsImageFile(1, pictureFile("b.png"));
    editor->chooseAnsImageFile(2, pictureFile("c.png"));
    // A tag is the base of its action plus the option's index. This is single choice, so marking C
    // afterwards takes the mark away from B.
    editor->selectButtonClick(Tag::CorrectMarkTag + 1);
    editor->selectButtonClick(Tag::CorrectMarkTag + 2);
    EXPECT_EQ(letters(model.imageAnsList), "ABC*");
    editor->selectButtonClick(Tag::CorrectMarkTag + 2);
    editor->selectButtonClick(Tag::CorrectMarkTag + 3);
    EXPECT_EQ(letters(model.imageAnsList), "ABC*");
    ASSERT_TRUE(TestWait::until([&] {
        QWidget *cell = editor->imageCell(2);
        return cell && cell->findChild<QWidget *>("pictureView")->isVisible();
    }));

    // Deleting B relabels C as B with its picture and mark.
    editor->deleteButtonClick(Tag::DeleteOptionTag + 1);
    EXPECT_EQ(letters(model.imageAnsList), "AB*");
    EXPECT_TRUE(model.imageAnsList[1].ansImagePath.endsWith("c.png"));
    // Two left: nothing more is deleted.
    editor->deleteButtonClick(Tag::DeleteOptionTag + 0);
    EXPECT_EQ(model.imageAnsList.size(), 2);

    // An uploaded picture is removed with its addresses, so the check finds the option empty.
    model.imageAnsList[0].ansImgUrlList
        = {"http://pictures.test/s.png", "http://pictures.test/f.png"};
    // Option A had no local file, only the addresses set above, so clearing those leaves it
    // without any picture.
    editor->deleteImageButtonClick(Tag::DeletePictureTag + 0);
    EXPECT_TRUE(model.imageAnsList[0].ansImgUrlList.isEmpty());
    EXPECT_TRUE(model.imageAnsList[0].ansImagePath.isEmpty());
    EXPECT_FALSE(editor->checkAns());
}

TEST_F(VoteAddQAWindowControllerTest,
       ALargePictureWaitsForThePromptAndTheFullSizeViewPicksTheSource)
{
    using Tag = VoteAddQAWindowController::CellTag;
    auto editor = openEditor(nullptr);
    editor->imageTypeButton()->click();
    // At 3,000,000 bytes the file is over the size that is taken without asking.
    const QString large = pictureFile("large.png", 3000000);
    editor->chooseAnsImageFile(0, large);
    // The path enters the model when the prompt is confirmed, not when the file is chosen.
    EXPECT_TRUE(editor->qaModel()->imageAnsList[0].ansImagePath.isEmpty());
    ASSERT_NE(editor->remindWindow(), nullptr);
    editor->remindWindow()->sureButtonClick();
    EXPECT_EQ(editor->qaModel()->imageAnsList[0].ansImagePath, large);

    // A cancelled prompt for the stem leaves it without a picture.
    editor->chooseTopicImageFile(large);
    editor->remindWindow()->notButtonClick();
    EXPECT_TRUE(editor->qaModel()->qInfoBean.quesImagePath.isEmpty());

    // The full-size view: the local file before the upload, the last address after it.
    editor->showBigPhoto(Tag::FullSizeTag + 0);
    ASSERT_NE(editor->photoWindow(), nullptr);
    EXPECT_EQ(editor->photoWindow()->source(), large);
    // The picture loads although the file is mostly padding.
    EXPECT_FALSE(editor->photoWindow()->picture().isNull());
    // This option has addresses and no local file, so the view has to fall back to the last
    // address, the one ending in f.png.
    editor->qaModel()->imageAnsList[1].ansImgUrlList
        = {"http://pictures.test/s.png", "http://pictures.test/f.png"};
    editor->showBigPhoto(Tag::FullSizeTag + 1);
    EXPECT_EQ(editor->photoWindow()->source(), "http://pictures.test/f.png");
    // No picture: nothing opens and the open view stays.
    editor->showBigPhoto(Tag::FullSizeTag + 2);
    EXPECT_EQ(editor->photoWindow()->source(), "http://pictures.test/f.png");
}
