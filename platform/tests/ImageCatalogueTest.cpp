/*
 * Checks how picture names become pictures, first through the catalogue itself and then against
 * the names the program's sources use. The fixture tests ask for pictures by name and size and
 * compare pixels, with a Qt message handler catching what is logged meanwhile. Some of them point
 * the catalogue at a table written under the test root, and the fixture puts the shipped one back
 * after each test. The coverage tests draw nothing: they collect name literals from the sources,
 * complete them with suffixes or numbers, and list those without an entry together with the place
 * of use.
 */
#include "platform/ImageCatalogue.h"
#include "platform/tests/SourceLiterals.h"
#include "testsupport/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

namespace {

// A global, because a Qt message handler is a plain function pointer and can carry no state of its
// own.
QStringList g_lines;

void collect(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_lines.append(message);
}

// Collects the log lines written while it lives.
class LogCapture
{
public:
    // Starts with an empty list, so lines of an earlier capture are not counted. The list is
    // shared: a second capture made inside the first would throw away the first one's lines.
    LogCapture()
        : m_previous(qInstallMessageHandler(collect))
    {
        g_lines.clear();
    }
    ~LogCapture() { qInstallMessageHandler(m_previous); }
    // Counts the lines that contain the name anywhere, so a name that is part of another also
    // counts the other's lines.
    int linesNaming(const QString &name) const { return g_lines.filter(name).size(); }

private:
    QtMessageHandler m_previous;
};

// Draws the placeholder afresh at the pixmap's own logical size and compares pixels, so the check
// works whatever size was asked for.
bool isPlaceholder(const QPixmap &pixmap)
{
    return pixmap.toImage()
           == ImageCatalogue::placeholder(pixmap.deviceIndependentSize().toSize()).toImage();
}

// True as soon as one fully opaque pixel has every channel less than 8 away from the wanted
// colour; a wanted red of 47 accepts 40 to 54. Pixels that are partly transparent, such as
// smoothed edges, are passed over.
bool hasColourNear(const QImage &image, QColor wanted)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        for (int x = 0; x < argb.width(); ++x) {
            const QColor c = argb.pixelColor(x, y);
            if (c.alpha() == 255 && std::abs(c.red() - wanted.red()) < 8
                && std::abs(c.green() - wanted.green()) < 8
                && std::abs(c.blue() - wanted.blue()) < 8)
                return true;
        }
    }
    return false;
}

// Returns the folder rather than the file, since that is what setImagesFolder takes. The file is
// closed when the function returns, so its contents are written out before the catalogue can read
// them. Each test passes its own name and so gets its own folder.
QString writeCatalogue(const QString &name, const QByteArray &json)
{
    const QString folder = TestEnvironment::root() + "/images-" + name;
    QDir().mkpath(folder);
    QFile file(folder + "/catalogue.json");
    file.open(QIODevice::WriteOnly);
    file.write(json);
    return folder;
}

class ImageCatalogueTest : public ::testing::Test
{
protected:
    // The images folder outlives a single test, so without this a table written by one test would
    // still be in use in the next. An empty name goes back to the shipped pictures.
    void TearDown() override { ImageCatalogue::setImagesFolder({}); }
};

} // namespace

TEST_F(ImageCatalogueTest, StateSuffixesResolveToTheirPicture)
{
    // A state suffix needs an entry under what is left without it: 录制-高亮-禁用 leads to 录制-高亮. 圆-高亮
    // is unknown because 高亮 is not a state and there is no entry of that full name, and -默认 leaves
    // nothing to look up.
    const struct
    {
        const char *name;
        bool known;
    } cases[] = {
        {"圆", true},
        {"圆-默认", true},
        {"圆-选中", true},
        {"圆-禁用", true},
        {"布局2-选中", true},
        {"选框1-1", true},
        {"选框5-1", true},
        {"举手1-1", true},   // a dash that is no state suffix
        {"录制-高亮", true}, // likewise: its own entry
        {"录制-高亮-禁用", true},
        {"圆-高亮", false},
        {"-默认", false},
        {"没有这张图-默认", false},
        {"", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ImageCatalogue::hasImage(QString::fromUtf8(c.name)), c.known) << c.name;
}

TEST_F(ImageCatalogueTest, EveryCataloguedPictureIsDrawn)
{
    const QStringList names = ImageCatalogue::names();
    // With an empty or nearly empty table the loop below would pass having checked next to
    // nothing, so a minimum is asked for first.
    ASSERT_GE(names.size(), 40);
    LogCapture log;
    for (const QString &name : names) {
        const QPixmap picture = ImageCatalogue::imageNamed(name);
        ASSERT_FALSE(picture.isNull()) << qPrintable(name);
        EXPECT_FALSE(isPlaceholder(picture)) << qPrintable(name);
        const QImage image = picture.toImage().convertToFormat(QImage::Format_ARGB32);
        bool painted = false;
        // Both loops also test the flag, so the search ends at the first pixel that is not fully
        // transparent.
        for (int y = 0; y < image.height() && !painted; ++y) {
            for (int x = 0; x < image.width() && !painted; ++x)
                painted = qAlpha(image.pixel(x, y)) > 0;
        }
        EXPECT_TRUE(painted) << qPrintable(name);
    }
    // Stricter than looking for the pictures' names: whatever Qt message arrives while the
    // pictures are drawn fails the test.
    EXPECT_TRUE(g_lines.isEmpty()) << qPrintable(g_lines.join('\n'));
}

TEST_F(ImageCatalogueTest, SizeIsTheEntrysUnlessAsked)
{
    EXPECT_EQ(ImageCatalogue::imageNamed("小蓝点").deviceIndependentSize(), QSizeF(9, 9));
    EXPECT_EQ(ImageCatalogue::imageNamed("加载-1").deviceIndependentSize(), QSizeF(40, 40));
    // The size asked for has other proportions than the 9 by 9 entry, and the pixmap must still
    // measure exactly 30 by 20.
    EXPECT_EQ(ImageCatalogue::imageNamed("小蓝点", QSize(30, 20)).deviceIndependentSize(),
              QSizeF(30, 20));
}

TEST_F(ImageCatalogueTest, SelectedIsHighlightedAndDisabledGreyed)
{
    for (const char *base : {"布局1", "圆"}) {
        const QString name = QString::fromUtf8(base);
        const QImage normal = ImageCatalogue::imageNamed(name + "-默认", QSize(32, 32)).toImage();
        const QImage selected = ImageCatalogue::imageNamed(name + "-选中", QSize(32, 32)).toImage();
        const QImage disabled = ImageCatalogue::imageNamed(name + "-禁用", QSize(32, 32)).toImage();
        // The default state is the plain picture, so its suffix must change no pixel.
        EXPECT_EQ(normal, ImageCatalogue::imageNamed(name, QSize(32, 32)).toImage()) << base;
        EXPECT_NE(normal, selected) << base;
        EXPECT_NE(normal, disabled) << base;
        EXPECT_TRUE(hasColourNear(selected, QColor(0x2F, 0x9A, 0xFF))) << base;
        // The plain picture must lack the highlight colour; otherwise finding it in the selected
        // one would prove nothing.
        EXPECT_FALSE(hasColourNear(normal, QColor(0x2F, 0x9A, 0xFF))) << base;
    }
}

TEST_F(ImageCatalogueTest, UnknownNameGivesPlaceholderAndOneLogLine)
{
    LogCapture log;
    const QString name = QString::fromUtf8("没有这张图-默认");
    const QPixmap first = ImageCatalogue::imageNamed(name, QSize(16, 16));
    const QPixmap second = ImageCatalogue::imageNamed(name, QSize(20, 20));
    // Three requests, at two given sizes and at the natural one, share a single log line: the
    // report is made once for the name, not once for each size.
    const QPixmap natural = ImageCatalogue::imageNamed(name);
    EXPECT_FALSE(first.isNull());
    EXPECT_TRUE(isPlaceholder(first));
    EXPECT_TRUE(isPlaceholder(second));
    EXPECT_FALSE(natural.isNull());
    EXPECT_EQ(log.linesNaming(name), 1);
    EXPECT_TRUE(hasColourNear(first.toImage(), Qt::magenta));
}

TEST_F(ImageCatalogueTest, EntriesThatCannotBeDrawnGivePlaceholders)
{
    // Each entry fails in its own way: an icon the theme lacks, a file that is not there, an
    // unknown kind of drawing, and no source at all.
    ImageCatalogue::setImagesFolder(writeCatalogue("bad-entries", R"({
        "no-theme": {"theme": "orvandale-no-such-icon"},
        "no-file": {"svg": "missing.svg"},
        "no-kind": {"draw": "hexagon"},
        "nothing": {}
    })"));
    LogCapture log;
    for (const char *name : {"no-theme", "no-file", "no-kind", "nothing"}) {
        // hasImage tells only that an entry exists, not that it can be drawn, so it is true even
        // for these.
        EXPECT_TRUE(ImageCatalogue::hasImage(name)) << name;
        EXPECT_TRUE(isPlaceholder(ImageCatalogue::imageNamed(name, QSize(12, 12)))) << name;
        EXPECT_EQ(log.linesNaming(name), 1) << name;
    }
}

TEST_F(ImageCatalogueTest, BrokenTableLeavesOnlyPlaceholders)
{
    // The text breaks off inside an object and does not parse, so the table yields no entries at
    // all.
    ImageCatalogue::setImagesFolder(writeCatalogue("broken", "{\"圆\": {\"draw\": "));
    EXPECT_FALSE(ImageCatalogue::hasImage("圆"));
    EXPECT_TRUE(ImageCatalogue::names().isEmpty());
    EXPECT_TRUE(isPlaceholder(ImageCatalogue::imageNamed("圆", QSize(16, 16))));
    ImageCatalogue::setImagesFolder({});
    // The same name and size were answered with a placeholder just before, so this also shows that
    // the earlier answer is not kept once the folder changes.
    EXPECT_FALSE(isPlaceholder(ImageCatalogue::imageNamed("圆", QSize(16, 16))));
}

TEST_F(ImageCatalogueTest, IconScalesAndGreysWhenDisabled)
{
    const QIcon icon = ImageCatalogue::iconNamed("选框5");
    ASSERT_FALSE(icon.isNull());
    const QPixmap normal = icon.pixmap(QSize(32, 32));
    EXPECT_EQ(normal.deviceIndependentSize(), QSizeF(32, 32));
    EXPECT_EQ(normal.toImage(), ImageCatalogue::imageNamed("选框5", QSize(32, 32)).toImage());
    EXPECT_NE(icon.pixmap(QSize(32, 32), QIcon::Disabled).toImage(), normal.toImage());
    // An icon for an unknown name still yields a pixmap, so a button that shows it is not left
    // blank.
    EXPECT_FALSE(ImageCatalogue::iconNamed("没有这张图").pixmap(QSize(16, 16)).isNull());
}

// Every picture name the program asks the catalogue for has an entry: names handed to the
// catalogue or to the helpers that show a catalogue picture, names with a state suffix in
// tables, and the tables whose entries get their suffix where they are used.
TEST(ImageCatalogueCoverageTest, EveryPictureTheCodeAsksForIsCatalogued)
{
    using namespace SourceLiterals;
    QList<Use> uses = argumentsOf(
        {"imageNamed", "iconNamed", "setPicture", "showImage", "setCursorNamed", "setBackImage"});
    uses += literalsEndingWith(
        {QStringLiteral("-默认"), QStringLiteral("-选中"), QStringLiteral("-禁用")});
    // The picture-source list shows "<entry>-默认"/"<entry>-选中"; the tool bar's picture button
    // shows the part before "小" with "-选中".
    for (const Use &entry : bodyOf("documents/DocView.cpp", "DocView::leftImageArray()")) {
        uses.append({entry.literal + QStringLiteral("-选中"), entry.where});
        // An entry 图片小 gives 图片小-选中 above and 图片-选中 here. Without a 小, indexOf gives -1 and
        // left(-1) keeps the whole text, so the same name is merely added twice.
        uses.append({entry.literal.left(entry.literal.indexOf(u'小')) + QStringLiteral("-选中"),
                     entry.where});
    }

    // A picture the code first asks hasImage about has a fallback of its own.
    QStringList optional;
    for (const Use &use : argumentsOf({"hasImage"}))
        optional.append(use.literal);

    // Holds every name found, whether catalogued or not, so that the scan itself can be checked
    // below; an empty scan would otherwise leave nothing missing and pass.
    QStringList asked;
    QStringList missing;
    for (const Use &use : uses) {
        asked.append(use.literal);
        if (!optional.contains(use.literal) && !ImageCatalogue::hasImage(use.literal))
            missing.append(use.literal + QStringLiteral("  (") + use.where + QLatin1Char(')'));
    }
    // The scan reads the sources: names from a direct call, a helper, a suffixed table and the
    // picture-source table are all among those asked for.
    for (const char *known : {"关闭1", "翻页右1", "激光笔-默认", "图片小-选中", "扫码-选中"})
        EXPECT_TRUE(asked.contains(QString::fromUtf8(known))) << known;
    // One place can ask for the same name more than once, and the message should list it a single
    // time.
    missing.removeDuplicates();
    EXPECT_TRUE(missing.isEmpty()) << missing.join(QLatin1Char('\n')).toStdString();
}

// Names the code builds from a number ("播放%1" with 0 to 3) have an entry for every number it
// builds them with. A pattern the table below does not know fails, so a new one is listed here.
TEST(ImageCatalogueCoverageTest, EveryBuiltPictureNameIsCatalogued)
{
    // Both ends of a range are included. A width of 0 means no padding; with a width of 5, number
    // 7 turns "合成 1_%1" into "合成 1_00007".
    const struct
    {
        const char *pattern;
        int first;
        int last;
        int width = 0; // digits, with leading zeros
    } families[] = {
        // The speaker test's playing picture, stepping 0, 1, 2, 3 and round again.
        {"播放%1", 0, 3},
        // The count-down digits.
        {"countdown_%1", 0, 9},
        // The four line widths' dots.
        {"粗细%1", 1, 4},
        // The medal's frames, "合成 1_00001" to "合成 1_00027".
        {"合成 1_%1", 1, 27, 5},
    };
    QStringList missing;
    for (const SourceLiterals::Use &use :
         SourceLiterals::patternsHandedTo({"imageNamed", "iconNamed", "setPicture", "showImage"})) {
        const auto family
            = std::find_if(std::begin(families), std::end(families), [&use](const auto &f) {
                  return QString::fromUtf8(f.pattern) == use.literal;
              });
        // An unlisted pattern has no known range, so it goes into the failure list itself instead
        // of being passed over.
        if (family == std::end(families)) {
            missing.append(use.literal + QStringLiteral("  (not listed; ") + use.where + ')');
            continue;
        }
        for (int n = family->first; n <= family->last; ++n) {
            const QString name = use.literal.arg(n, family->width, 10, QLatin1Char('0'));
            if (!ImageCatalogue::hasImage(name))
                missing.append(name + QStringLiteral("  (") + use.where + ')');
        }
    }
    missing.removeDuplicates();
    EXPECT_TRUE(missing.isEmpty()) << missing.join(QLatin1Char('\n')).toStdString();
}
