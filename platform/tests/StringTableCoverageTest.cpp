#include "platform/tests/SourceLiterals.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

// Every key the program hands to Localized::string is in the shipped table: a missing key would
// show the key itself.
TEST(StringTableCoverageTest, EveryKeyTheCodeUsesIsInTheTable)
{
    QFile file(QStringLiteral(ORVANDALE_SOURCE_DIR "/resources/strings/zh_CN.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject table = QJsonDocument::fromJson(file.readAll()).object();
    ASSERT_FALSE(table.isEmpty());

    const QList<SourceLiterals::Use> uses = SourceLiterals::argumentsOf({"Localized::string"});
    QStringList asked;
    QStringList missing;
    for (const SourceLiterals::Use &use : uses) {
        asked.append(use.literal);
        if (!table.value(use.literal).isString())
            missing.append(use.literal + QStringLiteral("  (") + use.where + QLatin1Char(')'));
    }
    // The scan reads the sources: a plain key, a key in a choice and the document view's
    // synchronisation tip are among those asked for.
    for (const char *known : {"author.camera", "下课", "doc.documentmark.Tips"})
        EXPECT_TRUE(asked.contains(QString::fromUtf8(known))) << known;
    missing.removeDuplicates();
    EXPECT_TRUE(missing.isEmpty()) << missing.join(QLatin1Char('\n')).toStdString();
}

// A key whose value the program reads as data, not as a text to show, holds what its reader
// expects.
TEST(StringTableCoverageTest, TheEraserColourKeyHoldsANumber)
{
    QFile file(QStringLiteral(ORVANDALE_SOURCE_DIR "/resources/strings/zh_CN.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject table = QJsonDocument::fromJson(file.readAll()).object();

    // The eraser colour: a decimal 0x00BBGGRR number.
    bool number = false;
    table.value(QStringLiteral("toolbar.pen.color5")).toString().toLongLong(&number);
    EXPECT_TRUE(number);
}
