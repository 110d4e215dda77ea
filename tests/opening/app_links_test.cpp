/*
 * Checks the lookup that turns the route word of an app link into a section of the window, using
 * plain strings and no application state. Several words share a section, and a word outside the
 * table must give no value.
 */
#include "opening/app_links.h"

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace app_links_test {

TEST(RouteNamedTest, MapsEachRouteWordToItsSection)
{
    const QList<std::pair<const char*, AppSection>> table{{"inbox", AppSection::inbox}, {"all", AppSection::inbox},
        {"waiting", AppSection::inbox}, {"pulls", AppSection::inbox}, {"issues", AppSection::inbox},
        {"closed", AppSection::inbox}, {"missions", AppSection::missions}, {"code", AppSection::code},
        {"repos", AppSection::code}, {"releases", AppSection::code}, {"members", AppSection::code},
        {"activity", AppSection::code}, {"logs", AppSection::code}, {"changes", AppSection::changes},
        {"commit", AppSection::changes}, {"settings", AppSection::settings}, {"preferences", AppSection::settings}};
    for (const auto& [word, section] : table)
        EXPECT_EQ(routeNamed(QString::fromLatin1(word)), section) << word;
}

TEST(RouteNamedTest, OtherWordsAndOtherLetterCaseNameNothing)
{
    // The match is exact: the trailing space in "settings " and the singular pull are not
    // forgiven, and an empty word gets no default section.
    for (const char* word : {"", "Pulls", "INBOX", "pull", "batches", "settings ", "12"})
        EXPECT_FALSE(routeNamed(QString::fromLatin1(word))) << word;
}

} // namespace app_links_test
} // namespace
