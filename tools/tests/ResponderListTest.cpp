#include "platform/Localized.h"
#include "tools/ResponderListWindow.h"
#include "ui/Toast.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString dropped(const QString &name)
{
    return QStringLiteral("%1(%2)").arg(name, Localized::string("duvrelum.user.drop"));
}

// The office suite's reading of a workbook, as comma-separated lines.
QStringList readBack(const QTemporaryDir &dir, const QString &file)
{
    const QString soffice = QStandardPaths::findExecutable("soffice");
    if (soffice.isEmpty())
        return {"no office suite"};
    QProcess office;
    office.start(soffice,
                 {"--headless",
                  "--norestore",
                  "-env:UserInstallation=file://" + dir.filePath("profile"),
                  "--convert-to",
                  "csv:Text - txt - csv (StarCalc):44,34,76",
                  "--outdir",
                  dir.path(),
                  file});
    if (!office.waitForFinished(5 * 60 * 1000) || office.exitCode() != 0)
        return {"conversion failed"};
    QFile csv(QString(file).replace(".xlsx", ".csv"));
    if (!csv.open(QIODevice::ReadOnly))
        return {"no csv"};
    return QString::fromUtf8(csv.readAll()).split('\n', Qt::SkipEmptyParts);
}

} // namespace

// The workbook holds the header and each answer's recorded name (without the drop mark, never
// shortened) and time; another program reads it back; no answers give the header alone.
TEST(ResponderListTest, TheExportIsReadBackByAnotherProgram)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ResponderListWindow list;
    const QString longName = QStringLiteral("一二三四五六七八九十十一");
    list.setArray({"12", "13", "14"},
                  {"0.01", "2.35", "8.90"},
                  {dropped("小明"), dropped(longName), dropped("Tom, \"T\"")});
    ASSERT_EQ(list.tableview()->rowCount(), 3);
    EXPECT_EQ(list.tableview()->item(0, 0)->text(), "1");
    EXPECT_EQ(list.tableview()->item(1, 1)->text(),
              QStringLiteral("一二三四五六七八九十...")
                  + QStringLiteral("(%1)").arg(Localized::string("duvrelum.user.drop")));
    const QString file = dir.filePath("list.xlsx");
    ASSERT_TRUE(list.exportUserList(file));
    const QStringList header = {Localized::string("toolbar.responder.account") + ","
                                + Localized::string("toolbar.responder.time")};
    const QStringList rows = {"小明,0.01", longName + ",2.35", "\"Tom, \"\"T\"\"\",8.90"};
    EXPECT_EQ(readBack(dir, file), header + rows);

    ResponderListWindow empty;
    empty.setArray({}, {}, {});
    const QString none = dir.filePath("none.xlsx");
    ASSERT_TRUE(empty.exportUserList(none));
    EXPECT_EQ(readBack(dir, none), header);
}

// A workbook that cannot be written is reported, not claimed.
TEST(ResponderListTest, AFailedWriteIsReported)
{
    ResponderListWindow list;
    list.setArray({"12"}, {"1.00"}, {dropped("小明")});
    EXPECT_FALSE(list.exportUserList("/nonexistent-folder/list.xlsx"));
    EXPECT_EQ(Toast::shared()->text(), Localized::string("toolbar.responder.exportfailed"));
}

// The default name: class, result text, turn and date; separators and control characters in
// the class name do not make a path.
TEST(ResponderListTest, TheDefaultFileName)
{
    const QString result = Localized::string("toolbar.responder.suresult");
    struct
    {
        QString className;
        QString expected;
    } cases[] = {
        {"Physics", "Physics" + result + "3_20261213.xlsx"},
        {"a/b\\c", "a_b_c" + result + "3_20261213.xlsx"},
        {QStringLiteral("物理\t\n1"), QStringLiteral("物理__1") + result + "3_20261213.xlsx"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ResponderListWindow::defaultFileName(c.className, 3, QDate(2026, 12, 13)),
                  c.expected);
}
