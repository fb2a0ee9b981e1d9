/*
 * Checks how SiteForm takes a multipart/form-data body apart into named parts. The bodies are put
 * together by hand around the boundary XyZ; a read gives the parts in order, or no value at all
 * when the form is not whole. The last test looks at how the boundary is taken from the header
 * alone.
 */
#include "frameworks/site/src/SiteForm.h"

#include <gtest/gtest.h>

namespace {

const QByteArray Type = "multipart/form-data; boundary=XyZ";

QByteArray part(const QByteArray &disposition, const QByteArray &data)
{
    return "Content-Disposition: form-data; " + disposition + "\r\nContent-Type: text/plain\r\n\r\n"
           + data;
}

} // namespace

TEST(SiteFormTest, ReadsAWholeFormWithOrWithoutPreamble)
{
    const QByteArray parts = part("name=\"siteId\"", "12") + "\r\n--XyZ\r\n"
                             + part("name=\"file\";filename=\"a b.jpg\"", "\r\nbytes\r\n");
    // The first body starts straight with the delimiter and ends in a line break; the second has
    // the line break in front and none behind.
    for (const QByteArray &body :
         {"--XyZ\r\n" + parts + "\r\n--XyZ--\r\n", "\r\n--XyZ\r\n" + parts + "\r\n--XyZ--"}) {
        const auto form = SiteForm::read(Type, body);
        ASSERT_TRUE(form.has_value());
        ASSERT_EQ(form->size(), 2);
        EXPECT_EQ(form->at(0).name, "siteId");
        EXPECT_EQ(form->at(0).data, "12");
        EXPECT_FALSE(form->at(0).hasFileName);
        EXPECT_EQ(form->at(1).name, "file");
        EXPECT_EQ(form->at(1).fileName, "a b.jpg");
        // This data begins and ends with a line break of its own, so just the one before the next
        // delimiter may be cut off.
        EXPECT_EQ(form->at(1).data, "\r\nbytes\r\n");
    }
}

TEST(SiteFormTest, RefusesWhatIsNotAWholeForm)
{
    const QByteArray good = part("name=\"a\"", "1");
    const struct
    {
        const char *why;
        QByteArray type;
        QByteArray body;
    } cases[] = {
        {"no closing delimiter", Type, "--XyZ\r\n" + good + "\r\n--XyZ\r\n"},
        {"cut short", Type, "--XyZ\r\n" + good},
        {"no boundary", "multipart/form-data", "--XyZ\r\n" + good + "\r\n--XyZ--"},
        {"not a form", "text/plain; boundary=XyZ", "--XyZ\r\n" + good + "\r\n--XyZ--"},
        {"no disposition", Type, "--XyZ\r\nContent-Type: a/b\r\n\r\n1\r\n--XyZ--"},
        {"no name", Type, "--XyZ\r\n" + part("filename=\"f\"", "1") + "\r\n--XyZ--"},
        {"no head end", Type, "--XyZ\r\nContent-Disposition: form-data; name=\"a\"\r\n--XyZ--"},
        {"no delimiter at all", Type, good},
    };
    for (const auto &c : cases)
        EXPECT_FALSE(SiteForm::read(c.type, c.body).has_value()) << c.why;

    QByteArray many = "--XyZ";
    // Runs MaximumParts + 1 times, one part over the limit; the closing dashes follow below, so
    // the count is what gets the form refused.
    for (int i = 0; i <= SiteForm::MaximumParts; ++i)
        many += "\r\n" + good + "\r\n--XyZ";
    EXPECT_FALSE(SiteForm::read(Type, many + "--").has_value()) << "too many parts";
}

TEST(SiteFormTest, BoundaryFromTheContentType)
{
    EXPECT_EQ(SiteForm::boundaryOf("multipart/form-data;boundary=----Web--"), "----Web--");
    EXPECT_EQ(SiteForm::boundaryOf("Multipart/Form-Data; boundary=\"a b\"; x=y"), "a b");
    EXPECT_EQ(SiteForm::boundaryOf("multipart/form-data; boundary="), "");
    // 71 characters is one more than the multipart standard allows.
    EXPECT_EQ(SiteForm::boundaryOf("multipart/form-data; boundary=" + QByteArray(71, 'a')), "");
}
