/*
 * Checks how a launch code is found in text, in a file and through the program's arguments. The
 * text rule is tested by itself first, then the file reader with its demands on mode and file
 * type, and last the choice between file and standard input. The results carry three things:
 * whether a source was asked for, the code, and an error when asking brought none. Files are
 * written into a temporary folder that lasts as long as its CodeFiles object.
 */
#include "app/LaunchCodeSource.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

const QString TeacherCode = QStringLiteral(
    "vantixorva?class=1001&user=1&name=Teacher&role=teacher&service=127.0.0.1:4100&mac=00ff");
// The space in the name is written %20. A bare space would split the code into two fields, and the
// last field of the line would no longer be the whole code.
const QString StudentCode = QStringLiteral(
    "vantixorva?class=1001&user=101&name=Student%201&role=student&service=127.0.0.1:4100");

// A folder of files with the given contents and modes.
class CodeFiles
{
public:
    // Returns the path so that a file can be made inside a table row. The mode is set after
    // writing, since it must not depend on the process's umask and a file of mode 0400 could not
    // be opened for writing.
    QString write(const QString &name, const QByteArray &contents, mode_t mode = 0600)
    {
        const QString path = m_folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
        file.close();
        EXPECT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
        return path;
    }
    // Names a file without making it, for the link and for the missing file.
    QString path(const QString &name) const { return m_folder.filePath(name); }

private:
    // Deletes the folder with its contents when destroyed, so a CodeFiles object must outlive the
    // reading of its files.
    QTemporaryDir m_folder;
};

} // namespace

// The code alone, or the first line of the class service's list: its last field.
TEST(LaunchCodeSourceTest, TheCodeIsTheLastFieldOfTheFirstLine)
{
    // Spaces and line ends around the first line are dropped, then its last field is taken:
    // "teacher 1 <code>" gives the code. That field must itself begin like a code, so the 1 of
    // "teacher 1" gives nothing, and neither does a link that has the code further inside.
    const struct
    {
        QByteArray text;
        QString code;
    } cases[] = {
        {TeacherCode.toUtf8(), TeacherCode},
        {TeacherCode.toUtf8() + "\n", TeacherCode},
        {"  " + TeacherCode.toUtf8() + " \r\n", TeacherCode},
        {"teacher 1 " + TeacherCode.toUtf8() + "\nstudent 101 " + StudentCode.toUtf8() + "\n",
         TeacherCode},
        {"student 101 " + StudentCode.toUtf8() + "\n", StudentCode},
        // No code on the first line: none at all, whatever follows.
        {"\n" + TeacherCode.toUtf8(), QString()},
        {"teacher 1\n", QString()},
        {"", QString()},
        {"vantixt://class/" + TeacherCode.toUtf8(), QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LaunchCodeSource::codeFromText(c.text), c.code) << c.text.toStdString();
}

// The file must be this user's alone; anything else is refused with a reason that never quotes
// the file's contents.
TEST(LaunchCodeSourceTest, OnlyAPrivateFileOfThisUserIsRead)
{
    CodeFiles files;
    const QByteArray listed = "teacher 1 " + TeacherCode.toUtf8() + "\n";
    const QString link = files.path("link");
    // The link points to a private file with a good code, so being a link is the one reason left
    // to refuse it.
    ASSERT_EQ(::symlink(QFile::encodeName(files.write("target", listed)).constData(),
                        QFile::encodeName(link).constData()),
              0);
    // A null reason marks the rows that must succeed. Permission for the group to write is refused
    // like permission to read, and the large file is just one byte over the maximum.
    const struct
    {
        const char *what;
        QString path;
        QString code;
        const char *reason;
    } cases[] = {
        {"0600", files.write("private", listed), TeacherCode, nullptr},
        {"0400", files.write("readonly", TeacherCode.toUtf8(), 0400), TeacherCode, nullptr},
        {"group may read", files.write("group", listed, 0640), QString(), "other users"},
        {"anybody may read", files.write("world", listed, 0644), QString(), "other users"},
        {"group may write", files.write("groupw", listed, 0620), QString(), "other users"},
        {"a link", link, QString(), "cannot be opened"},
        {"missing", files.path("missing"), QString(), "cannot be opened"},
        {"a folder", files.path(""), QString(), "no regular file"},
        {"no code", files.write("empty", "\n"), QString(), "no launch code"},
        {"too large",
         files.write("large", QByteArray(LaunchCodeSource::MaximumBytes + 1, 'x')),
         QString(),
         "too large"},
    };
    for (const auto &c : cases) {
        const LaunchCodeSource::Result result = LaunchCodeSource::readCodeFile(c.path);
        // A refused file still counts as asked, so the caller can tell a failed request from a
        // start without one.
        EXPECT_TRUE(result.asked) << c.what;
        EXPECT_EQ(result.code, c.code) << c.what;
        if (c.reason) {
            EXPECT_TRUE(result.error.contains(QLatin1String(c.reason)))
                << c.what << ": " << result.error.toStdString();
            // Both codes begin with this word, so its absence shows that no code was copied into
            // the message.
            EXPECT_FALSE(result.error.contains(QStringLiteral("vantixorva"))) << c.what;
        } else {
            EXPECT_TRUE(result.error.isEmpty()) << c.what;
        }
    }
}

TEST(LaunchCodeSourceTest, TheArgumentsChooseTheSource)
{
    CodeFiles files;
    const QString privateFile = files.write("codes", TeacherCode.toUtf8() + "\n");
    // The first argument is the program's name. A link on the command line is not a request to
    // this source, so it gives asked false and no error. Naming both sources is refused, and
    // neither is preferred.
    const struct
    {
        const char *what;
        QStringList arguments;
        QByteArray input;
        bool asked;
        QString code;
    } cases[] = {
        {"a link", {"orvandale", "vantixt://open//" + TeacherCode}, {}, false, QString()},
        {"nothing", {"orvandale"}, {}, false, QString()},
        {"a file", {"orvandale", "--code-file", privateFile}, {}, true, TeacherCode},
        {"standard input",
         {"orvandale", "--code-stdin"},
         StudentCode.toUtf8() + "\n",
         true,
         StudentCode},
        {"standard input without a line end",
         {"orvandale", "--code-stdin"},
         StudentCode.toUtf8(),
         true,
         StudentCode},
        {"empty standard input", {"orvandale", "--code-stdin"}, {}, true, QString()},
        {"a file without its path", {"orvandale", "--code-file"}, {}, true, QString()},
        {"both", {"orvandale", "--code-stdin", "--code-file", privateFile}, {}, true, QString()},
    };
    for (const auto &c : cases) {
        // QBuffer needs a byte array it may change, and the table is constant. The copy is
        // declared before the buffer because the buffer keeps a pointer to it.
        QByteArray input = c.input;
        QBuffer in(&input);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        const LaunchCodeSource::Result result = LaunchCodeSource::fromArguments(c.arguments, in);
        EXPECT_EQ(result.asked, c.asked) << c.what;
        EXPECT_EQ(result.code, c.code) << c.what;
        // An error is due exactly when a source was asked for and gave no code. For "both", asked
        // is true and the code is empty, so the expected value is false and a message must be
        // present.
        EXPECT_EQ(result.error.isEmpty(), !c.asked || !c.code.isEmpty()) << c.what;
    }
}
