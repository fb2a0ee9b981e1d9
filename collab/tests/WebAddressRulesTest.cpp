/*
 * Checks two rules by table: which texts count as web addresses, and which address typed text
 * becomes. The rows run through one loop per table, and a failing row prints its name without
 * stopping the rows after it. Both tables expect script and file addresses, missing hosts and
 * control characters to be refused.
 */
#include "collab/WebAddressRules.h"

#include <gtest/gtest.h>

namespace {

struct AddressCase
{
    const char *name;
    QString text;
    bool web;
};

TEST(WebAddressRules, OnlyHttpAndHttpsAddressesWithAHostAreWebAddresses)
{
    const AddressCase cases[] = {
        {"http", "http://127.0.0.1:8080/page", true},
        {"https", "https://example.org/a?b=c#d", true},
        {"capital scheme", "HTTPS://example.org/", true},
        {"IDN host", QString::fromUtf8("http://bücher.example/"), true},
        {"punycode host", "http://xn--bcher-kva.example/", true},
        {"http without a host", "http:", false},
        {"http with an empty host", "http:///path", false},
        {"javascript", "javascript:alert(1)", false},
        {"file", "file:///etc/passwd", false},
        {"data", "data:text/html,<b>x</b>", false},
        {"ftp", "ftp://example.org/", false},
        {"about", "about:blank", false},
        {"scheme named in the path", "file:///tmp/http://x", false},
        {"no scheme", "example.org", false},
        {"empty", "", false},
        {"newline inside", "http://example.org/\nhttp://other/", false},
        {"tab inside", "http://exam\tple.org/", false},
        {"NUL inside", QString("http://example.org/") + QChar(0) + "x", false},
        {"DEL inside", QString("http://example.org/") + QChar(0x7f), false},
        {"100 KB", "http://example.org/" + QString(100 * 1024, 'a'), false},
        {"at the limit",
         "http://example.org/"
             + QString(WebAddressRules::MaxAddressLength
                           - qsizetype(qstrlen("http://example.org/")),
                       'a'),
         true},
    };
    for (const AddressCase &c : cases)
        EXPECT_EQ(WebAddressRules::isWebAddress(c.text), c.web) << c.name;
}

struct TypedCase
{
    const char *name;
    QString typed;
    QString address; // empty: nothing to load
};

TEST(WebAddressRules, TypedTextGetsHttpInFrontUnlessItNamesAWebScheme)
{
    const TypedCase cases[] = {
        {"bare host", "example.org", "http://example.org"},
        {"blanks around", "  example.org/a  ", "http://example.org/a"},
        {"https kept", "https://example.org/x", "https://example.org/x"},
        {"host beginning with http", "httpbin.example/get", "http://httpbin.example/get"},
        {"host and port", "localhost:8080/x", "http://localhost:8080/x"},
        {"empty", "", ""},
        {"only blanks", "   ", ""},
        {"javascript", "javascript:alert(1)", ""},
        {"file", "file:///etc/passwd", ""},
        {"http without a host", "http://", ""},
        {"control character", "exam\x01ple.org", ""},
    };
    for (const TypedCase &c : cases)
        EXPECT_EQ(WebAddressRules::typedAddress(c.typed).toString(), c.address) << c.name;
}

} // namespace
