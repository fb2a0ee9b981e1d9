#include "testsupport/TestEnvironment.h"
#include "updater/InstructionFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace updater;

namespace {

QString writeFile(const QTemporaryDir &folder, const QByteArray &content)
{
    const QString path = folder.path() + "/Updater.plist";
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(content);
    return path;
}

UpdateInstructions valid()
{
    return {"https://downloads.example.org/orvandale.zip",
            "vantixt://vantixorva-code",
            "orvandale",
            "/opt/orvandale",
            QString(64, 'a'),
            {}};
}

} // namespace

TEST(InstructionFileTest, ReadsTheTextsAndSkipsEverythingElse)
{
    QTemporaryDir folder(TestEnvironment::root() + "/plist-XXXXXX");
    const QString path = writeFile(folder, R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Test//DTD PLIST 1.0//EN" "http://example.org/plist.dtd">
<plist version="1.0">
<dict>
	<key>nested</key>
	<dict><key>downloadUrl</key><string>https://wrong.example.org/x.zip</string></dict>
	<key>downloadUrl</key>
	<string>https://downloads.example.org/orvandale.zip?token=a&amp;b</string>
	<key>launchCode</key>
	<string>vantixt://vantixorva-班级</string>
	<key>count</key>
	<integer>3</integer>
	<key>bundleName</key>
	<string>orvandale</string>
	<key>productPath</key>
	<string>/opt/orvandale</string>
	<key>sha256</key>
	<string>0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef</string>
	<key>list</key>
	<array><string>a</string><true/></array>
</dict>
</plist>
)");
    UpdateInstructions read;
    QString error;
    ASSERT_TRUE(InstructionFile::read(path, &read, &error)) << error.toStdString();
    EXPECT_EQ(read.downloadUrl, "https://downloads.example.org/orvandale.zip?token=a&b");
    EXPECT_EQ(read.launchCode, QString::fromUtf8("vantixt://vantixorva-班级"));
    EXPECT_EQ(read.bundleName, "orvandale");
    EXPECT_EQ(read.productPath, "/opt/orvandale");
    EXPECT_EQ(read.sha256, "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef");
}

TEST(InstructionFileTest, RefusesWhatIsNotAPropertyList)
{
    QTemporaryDir folder(TestEnvironment::root() + "/plist-XXXXXX");
    const struct
    {
        const char *what;
        QByteArray content;
    } cases[] = {
        {"empty", ""},
        {"html", "<html><body>404</body></html>"},
        {"no dictionary", "<plist><array/></plist>"},
        {"key without value", "<plist><dict><key>downloadUrl</key></dict></plist>"},
        {"broken XML", "<plist><dict><key>downloadUrl</key><string>x</dict></plist>"},
        {"too large", "<plist><dict>" + QByteArray(100 * 1024, ' ') + "</dict></plist>"},
    };
    for (const auto &c : cases) {
        UpdateInstructions read;
        QString error;
        EXPECT_FALSE(InstructionFile::read(writeFile(folder, c.content), &read, &error)) << c.what;
        EXPECT_FALSE(error.isEmpty()) << c.what;
    }
    UpdateInstructions read;
    EXPECT_FALSE(InstructionFile::read(folder.path() + "/missing.plist", &read, nullptr));
}

TEST(InstructionFileTest, ValidatesAddressNameFolderAndDigest)
{
    const struct
    {
        const char *what;
        void (*change)(UpdateInstructions &);
        bool accepted;
    } cases[] = {
        {"valid", [](UpdateInstructions &) {}, true},
        {"no digest", [](UpdateInstructions &i) { i.sha256.clear(); }, true},
        {"http to loopback",
         [](UpdateInstructions &i) { i.downloadUrl = "http://127.0.0.1:8080/a.zip"; },
         true},
        {"http to localhost",
         [](UpdateInstructions &i) { i.downloadUrl = "http://localhost/a.zip"; },
         true},
        {"http to ::1", [](UpdateInstructions &i) { i.downloadUrl = "http://[::1]/a.zip"; }, true},
        {"http elsewhere",
         [](UpdateInstructions &i) { i.downloadUrl = "http://example.org/a.zip"; },
         false},
        {"ftp", [](UpdateInstructions &i) { i.downloadUrl = "ftp://example.org/a.zip"; }, false},
        {"file", [](UpdateInstructions &i) { i.downloadUrl = "file:///tmp/a.zip"; }, false},
        {"no address", [](UpdateInstructions &i) { i.downloadUrl.clear(); }, false},
        {"name with slash", [](UpdateInstructions &i) { i.bundleName = "../orvandale"; }, false},
        {"name ..", [](UpdateInstructions &i) { i.bundleName = ".."; }, false},
        {"name as option", [](UpdateInstructions &i) { i.bundleName = "-rf"; }, false},
        {"empty name", [](UpdateInstructions &i) { i.bundleName.clear(); }, false},
        {"relative folder", [](UpdateInstructions &i) { i.productPath = "opt/orvandale"; }, false},
        {"empty folder", [](UpdateInstructions &i) { i.productPath.clear(); }, false},
        {"short digest", [](UpdateInstructions &i) { i.sha256 = "abc"; }, false},
        {"digest not hex", [](UpdateInstructions &i) { i.sha256 = QString(64, 'g'); }, false},
        {"signature", [](UpdateInstructions &i) { i.signature = QString(86, 'A') + "=="; }, true},
        {"signature of 63 bytes",
         [](UpdateInstructions &i) { i.signature = QString(84, 'A'); },
         false},
        {"signature not base64",
         [](UpdateInstructions &i) { i.signature = QString(86, '*') + "=="; },
         false},
    };
    for (const auto &c : cases) {
        UpdateInstructions instructions = valid();
        c.change(instructions);
        QString error;
        EXPECT_EQ(InstructionFile::validate(instructions, &error), c.accepted) << c.what;
        EXPECT_EQ(error.isEmpty(), c.accepted) << c.what;
    }
}
