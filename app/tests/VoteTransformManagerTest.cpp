/*
 * Exercises VoteTransformManager, which reads a question's pictures on a queue, works out their
 * specs, hands each one to an uploader as a form and writes the returned addresses into the
 * question. The fixture gives it a ScriptedUploader that only stores requests, so the test decides
 * when and in which order answers arrive. A typical test writes picture files, starts an upload,
 * waits for the expected number of requests, answers them by file name and then reads the result
 * and the question's lists.
 */
#include "app/VoteTransformManager.h"
#include "testsupport/TestEnvironment.h"
#include "testsupport/TestWait.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The single flat colour compresses well, which keeps these files far below the size at which
// pictures are re-encoded.
QByteArray pngOfSize(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The picture server as the test plays it: every form is kept, and the test answers them.
class ScriptedUploader : public ImageUploader
{
public:
    struct Request
    {
        ImageUploadForm form;
        std::function<void(const QStringList &)> completion;
    };

    void uploadImage(const ImageUploadForm &form,
                     std::function<void(const QStringList &)> completion) override
    {
        requests.push_back({form, std::move(completion)});
    }
    // Answers the request whose file name is name.
    void answer(const QString &name, const QStringList &addresses)
    {
        for (auto it = requests.begin(); it != requests.end(); ++it) {
            if (it->form.fileName == name) {
                // The completion is taken out before erase destroys the stored one, and the entry
                // is gone before the call, so a completion that starts another upload can change
                // the list. The iterator is invalid from here on, hence the return.
                auto completion = it->completion;
                requests.erase(it);
                completion(addresses);
                return;
            }
        }
        // Marks the test as failed but does not stop it.
        ADD_FAILURE() << "no upload of " << name.toStdString();
    }
    // The pointer leads into requests, so it holds only until the next upload or answer changes
    // the list; null means no such upload.
    const Request *find(const QString &name) const
    {
        for (const Request &request : requests) {
            if (request.form.fileName == name)
                return &request;
        }
        return nullptr;
    }

    std::vector<Request> requests;
};

class VoteTransformManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        manager.setUploader(uploader);
        manager.setSiteIdProvider([] { return 77; });
    }

    QString picture(const QString &name, const QByteArray &bytes)
    {
        const QString path = folder.filePath(name);
        // The file is closed when this goes out of scope, so all bytes are written out before the
        // caller gets the path.
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    // Lets the queue read the pictures and hand them to the uploader.
    bool waitForRequests(size_t count)
    {
        // Returns once at least count requests are there; a test that needs an exact number has to
        // check it separately.
        return TestWait::until([&] { return uploader->requests.size() >= count; });
    }

    // Declared first and so destroyed last: the manager goes before the folder that holds its
    // pictures.
    QTemporaryDir folder{TestEnvironment::root() + "/pictures-XXXXXX"};
    std::shared_ptr<ScriptedUploader> uploader = std::make_shared<ScriptedUploader>();
    // A second manager is refused while one exists; this works because each test gets a fixture of
    // its own, destroyed before the next is made.
    VoteTransformManager manager;
};

} // namespace

TEST(VoteSpecsTest, APictureIsFittedIntoItsBox)
{
    // The smaller of the two ratios scales both sides, and small pictures are enlarged. For
    // 300x600 in 250x150 the ratios are 0.83 and 0.25, giving 75,150. For 1000x3 in 120x120 the
    // height comes to 0.36 and ends as 0, which still counts as valid specs.
    const struct
    {
        QSize picture;
        QSize box;
        const char *specs;
    } cases[] = {
        {{400, 300}, {120, 120}, "120,90,100,0"},
        {{300, 600}, {250, 150}, "75,150,100,0"},
        {{100, 100}, {250, 150}, "150,150,100,0"},
        {{100, 100}, {100, 100}, "100,100,100,0"},
        {{1000, 3}, {120, 120}, "120,0,100,0"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(VoteTransformManager::specsFromImageData(
                      pngOfSize(c.picture.width(), c.picture.height()), c.box),
                  QString(c.specs))
            << c.specs;
    }
    // Leaving the box out gives the same specs as the 120x120 box in the first row.
    EXPECT_EQ(VoteTransformManager::specsFromImageData(pngOfSize(400, 300)),
              QString("120,90,100,0"));
    // No picture: no specs (and no division by its size).
    EXPECT_FALSE(VoteTransformManager::specsFromImageData("not a picture", {120, 120}));
    EXPECT_FALSE(VoteTransformManager::specsFromImageData({}, {120, 120}));
}

TEST_F(VoteTransformManagerTest, ASecondManagerIsRefused)
{
    try {
        // The fixture already holds a manager, so this must throw; the FAIL after it is reached
        // only if it does not.
        VoteTransformManager second;
        FAIL() << "a second manager was made";
    } catch (const SingleInstanceError &error) {
        EXPECT_EQ(SingleInstanceError::name(), "提示");
        EXPECT_STREQ(error.what(), "VoteTransformManager类只能初始化一次");
    }
}

TEST_F(VoteTransformManagerTest, AQuestionWithoutPicturesSucceedsWithoutSending)
{
    auto question = std::make_shared<VoteQaModel>();
    // The type stays at its default and is not PictureOptions, so this picture is set but must not
    // be sent.
    question->imageAnsList[0].ansImagePath = picture("unused.png", pngOfSize(10, 10));
    std::optional<bool> result;
    manager.uploadImagesWithModel(question, [&](bool ok) { result = ok; });
    // Tests that the optional is still unset, not that it holds false.
    EXPECT_FALSE(result); // never inside the call
    ASSERT_TRUE(TestWait::until([&] { return result.has_value(); }));
    EXPECT_TRUE(*result);
    EXPECT_TRUE(uploader->requests.empty());
}

TEST_F(VoteTransformManagerTest, EveryPictureOfAPictureQuestionGoesUpWithItsSpecs)
{
    auto question = std::make_shared<VoteQaModel>();
    question->type = VoteQaModel::PictureOptions;
    question->qInfoBean.quesImagePath = picture("theme.png", pngOfSize(300, 600));
    question->imageAnsList[0].ansImagePath = picture("a.png", pngOfSize(400, 300));
    // Answer 1 has no picture and is passed over, so three requests are expected: the theme and
    // answers 0 and 2.
    question->imageAnsList[2].ansImagePath = picture("c.png", pngOfSize(100, 100));
    std::optional<bool> result;
    manager.uploadImagesWithModel(question, [&](bool ok) { result = ok; });
    ASSERT_TRUE(waitForRequests(3));

    // Looked up by name, so the order in which the queue finishes the pictures does not matter.
    const auto *theme = uploader->find("theme.png");
    ASSERT_TRUE(theme);
    EXPECT_EQ(theme->form.path, "/info/upload/deal");
    EXPECT_EQ(theme->form.fileField, "imageData");
    const QList<std::pair<QString, QString>> fields
        = {{"siteId", "77"}, {"fileName", "theme.png"}, {"specs", "75,150,100,0"}};
    EXPECT_EQ(theme->form.fields, fields);
    // Answers are fitted into a smaller box than the theme: 400x300 scaled by 0.25 gives 100,75,
    // while the theme's 300x600 becomes 75,150.
    EXPECT_EQ(uploader->find("a.png")->form.fields.last().second, "100,75,100,0");

    uploader->answer("theme.png", {"http://s/1", "http://s/2"});
    uploader->answer("a.png", {"http://s/a1", "http://s/a2"});
    EXPECT_FALSE(result);
    uploader->answer("c.png", {"http://s/c1", "http://s/c2", "http://s/c3"});
    // No wait is needed: the callback runs inside the last answer.
    ASSERT_TRUE(result);
    EXPECT_TRUE(*result);
    EXPECT_EQ(question->qInfoBean.quesImgUrlList, QStringList({"http://s/1", "http://s/2"}));
    EXPECT_EQ(question->imageAnsList[0].ansImgUrlList, QStringList({"http://s/a1", "http://s/a2"}));
    EXPECT_EQ(question->imageAnsList[2].ansImgUrlList.size(), 3);
}

TEST_F(VoteTransformManagerTest, OneAddressOrAnUnreadablePictureFails)
{
    auto question = std::make_shared<VoteQaModel>();
    question->type = VoteQaModel::PictureOptions;
    question->qInfoBean.quesImagePath = picture("theme.png", pngOfSize(30, 30));
    // Filled beforehand to show that a failed upload leaves the earlier addresses alone.
    question->qInfoBean.quesImgUrlList = {"http://old/1", "http://old/2"};
    question->imageAnsList[1].ansImagePath = picture("broken.png", "no picture inside");
    std::optional<bool> result;
    manager.uploadImagesWithModel(question, [&](bool ok) { result = ok; });
    ASSERT_TRUE(waitForRequests(1));
    // The unreadable picture is never sent.
    ASSERT_TRUE(TestWait::until([&] { return manager.uploadQueue()->activeThreadCount() == 0; }));
    // With the workers idle, this delivers what they posted to this thread; only then does a count
    // of one show that the broken picture was held back.
    QCoreApplication::processEvents();
    EXPECT_EQ(uploader->requests.size(), 1u);

    // A single address is not accepted as an answer; the successful uploads in these tests return
    // two or more.
    uploader->answer("theme.png", {"http://s/only-one"});
    ASSERT_TRUE(TestWait::until([&] { return result.has_value(); }));
    EXPECT_FALSE(*result);
    EXPECT_EQ(question->qInfoBean.quesImgUrlList, QStringList({"http://old/1", "http://old/2"}));
}

TEST_F(VoteTransformManagerTest, AQuestionWaitsForItsOwnPicturesOnly)
{
    auto first = std::make_shared<VoteQaModel>();
    first->qInfoBean.quesImagePath = picture("first.png", pngOfSize(20, 20));
    auto second = std::make_shared<VoteQaModel>();
    second->qInfoBean.quesImagePath = picture("second.png", pngOfSize(20, 20));
    std::optional<bool> firstDone;
    std::optional<bool> secondDone;
    manager.uploadImagesWithModel(first, [&](bool ok) { firstDone = ok; });
    manager.uploadImagesWithModel(second, [&](bool ok) { secondDone = ok; });
    ASSERT_TRUE(waitForRequests(2));

    uploader->answer("first.png", {"x", "y"});
    // Comparing the optional with true also fails if the callback has not run yet.
    EXPECT_EQ(firstDone, true);
    EXPECT_FALSE(secondDone);
    // An empty list counts as a failed upload, and it affects the second question only.
    uploader->answer("second.png", {});
    EXPECT_EQ(secondDone, false);
}

TEST_F(VoteTransformManagerTest, OnlyPicturesAboveTwoMillionBytesAreReencoded)
{
    const QByteArray png = pngOfSize(64, 48);
    // The limit itself and one byte above it: the first must go up unchanged, the second as a
    // smaller JPEG.
    for (const qint64 size : {qint64(2000000), qint64(2000001)}) {
        SCOPED_TRACE(size);
        // Otherwise the first round's request would satisfy the wait below and be taken for this
        // round's.
        uploader->requests.clear();
        QByteArray padded = png;
        // Bytes after the picture's end are not read as picture.
        padded.append(QByteArray(size - png.size(), '\0'));
        auto question = std::make_shared<VoteQaModel>();
        question->qInfoBean.quesImagePath = picture(QStringLiteral("big%1.png").arg(size), padded);
        manager.uploadImagesWithModel(question, [](bool) {});
        ASSERT_TRUE(waitForRequests(1));
        const QByteArray sent = uploader->requests.front().form.fileData;
        if (size == 2000000) {
            EXPECT_EQ(sent, padded);
        } else {
            EXPECT_TRUE(sent.startsWith("\xFF\xD8")) << "a JPEG";
            EXPECT_LT(sent.size(), size);
        }
        // The same for both rounds, so re-encoding must not alter the specs: 64x48 scaled by
        // 150/48 = 3.125 gives 200,150.
        EXPECT_EQ(uploader->requests.front().form.fields.last().second, "200,150,100,0");
    }
}
