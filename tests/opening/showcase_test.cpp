/*
 * Checks how the showcase's repository list is split out of a text, and which addresses
 * openExternal passes on to the desktop. The parsing cases run through one parameterized test. The
 * address test puts its own handler in front of the schemes it tries, so that what got through can
 * be compared.
 */
#include "model/showcase.h"
#include "support/case_name.h"

#include <QDesktopServices>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

struct ParseCase {
    const char* name;
    const char* text;
    QStringList repos;
};

// GoogleTest finds this overload when it prints a parameter; without it a failure would show the
// struct as raw bytes.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class ShowcaseParseTest : public ::testing::TestWithParam<ParseCase> { };

TEST_P(ShowcaseParseTest, SplitsAtCommasAndTrimsSpacesAndTabs)
{
    EXPECT_EQ(parseShowcaseRepos(QString::fromUtf8(GetParam().text)), GetParam().repos);
}

// The first text splits into four pieces, two of them blank once trimmed, which leaves octo/app
// and octo/lib. The last case keeps its line break, so the trimming is narrower than
// QString::trimmed.
INSTANTIATE_TEST_SUITE_P(Texts, ShowcaseParseTest,
    ::testing::Values(ParseCase{"EmptyEntriesDropped", " octo/app , ,\tocto/lib ,", {"octo/app", "octo/lib"}},
        ParseCase{"Empty", "", {}}, ParseCase{"Blank", "  \t ", {}}, ParseCase{"CommasOnly", ",,,", {}},
        ParseCase{"OrderKept", "b/two,a/one", {"b/two", "a/one"}},
        ParseCase{"UnicodeSpacesTrimmed", "\xC2\xA0octo/app\xE2\x80\x83", {"octo/app"}},
        ParseCase{"LineBreaksKept", "octo/app\n", {"octo/app\n"}}),
    CaseName());

TEST(ShowcaseTest, TheRunsListComesFromTheEnvironment)
{
    // The test main leaves QUILLMORE_SHOWCASE unset.
    EXPECT_EQ(showcaseRepos(), parseShowcaseRepos(qEnvironmentVariable("QUILLMORE_SHOWCASE")));
}

// Catches what openExternal hands to the desktop instead of starting a browser.
class OpenedUrls : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public Q_SLOTS:
    void open(const QUrl& url) { urls.append(url); }
};

TEST(ShowcaseTest, OpensOnlyWebAddresses)
{
    OpenedUrls opened;
    const QStringList schemes{"http", "https", "HTTPS", "mailto", "file", "quillmore", "quillmore-dev", "ftp"};
    for (const QString& scheme : schemes)
        QDesktopServices::setUrlHandler(scheme, &opened, "open");

    for (const char* address :
        {"https://github.com/octo/app", "HTTP://github.com/octo/app/pull/1", "HtTpS://github.com/octo",
            "mailto:me@example.com", "file:///etc/passwd", "quillmore://inbox", "quillmore-dev://code",
            "ftp://example.com/file", "github.com/octo/app", "https://exa mple.com/", "not a url at all", ""})
        openExternal(QString::fromUtf8(address));

    // Handlers are set for the whole process and point at the local object, so they are taken out
    // before it goes away.
    for (const QString& scheme : schemes)
        QDesktopServices::unsetUrlHandler(scheme);

    QStringList seen;
    for (const QUrl& url : opened.urls)
        seen.append(url.toString());
    // QUrl lowers the case of a scheme, so HTTP and HtTpS come out as http and https. The order is
    // the one in which the addresses were tried.
    EXPECT_EQ(seen,
        QStringList({"https://github.com/octo/app", "http://github.com/octo/app/pull/1", "https://github.com/octo"}));
}

}

#include "showcase_test.moc"
