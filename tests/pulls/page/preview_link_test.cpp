/*
 * Checks which preview link is picked out of a pull request's comments. Each row pairs comments
 * with the link expected, and a single parameterised test body runs them all. A comment first has
 * to count as a bot's; among the links to preview hosts in such comments, the latest one wins.
 */
#include "pulls/page/preview_link.h"

#include "support/case_name.h"

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace preview_link_test {

struct CommentsCase {
    const char* name;
    QList<PreviewLink::Comment> comments; // oldest first
    // Empty when no link may be picked, which is a normal result and no error.
    std::optional<QString> preview;
};

class PreviewFromComments : public ::testing::TestWithParam<CommentsCase> { };

TEST_P(PreviewFromComments, TakesTheNewestBotLinkToAPreviewHost)
{
    EXPECT_EQ(PreviewLink::fromComments(GetParam().comments), GetParam().preview);
}

// No account type goes with this login, so its ending decides. A given type outranks it:
// "ann[bot]" with "User" is ignored, while "previewer" with "Bot" counts.
const QString bot = QStringLiteral("deploy-bot[bot]");

INSTANTIATE_TEST_SUITE_P(Cases, PreviewFromComments,
    ::testing::Values(
        CommentsCase{"a person's link is ignored", {{"ann", "See https://pr-1.vercel.app"}}, std::nullopt},
        CommentsCase{"any login ending in bot counts", {{bot, "Preview: https://pr-1.vercel.app ready"}},
            "https://pr-1.vercel.app"},
        CommentsCase{
            "the actions bot counts only as written", {{"GitHub-Actions", "https://pr-1.netlify.app"}}, std::nullopt},
        CommentsCase{"the newer comment wins",
            {{bot, "https://old.vercel.app"}, {"github-actions", "https://new.netlify.app/x"}},
            "https://new.netlify.app/x"},
        CommentsCase{"the later link of one comment wins", {{bot, "https://a.pages.dev and https://b.pages.dev"}},
            "https://b.pages.dev"},
        CommentsCase{"a later link elsewhere leaves the earlier preview",
            {{bot, "https://a.pages.dev then https://example.com/logs"}}, "https://a.pages.dev"},
        CommentsCase{
            "an upper-case host keeps its letters", {{bot, "https://PR-9.Vercel.App/"}}, "https://PR-9.Vercel.App/"},
        CommentsCase{"a bare suffix is no preview", {{bot, "https://vercel.app/x"}}, std::nullopt},
        CommentsCase{
            "a full stop after the host takes it in", {{bot, "Ready at https://pr-1.vercel.app."}}, std::nullopt},
        CommentsCase{"a comma or bracket after the host does not", {{bot, "(https://pr-1.vercel.app), more"}},
            "https://pr-1.vercel.app"},
        CommentsCase{
            "plain http is never found", {{bot, "http://pr-1.vercel.app HTTPS://pr-2.vercel.app"}}, std::nullopt},
        CommentsCase{"a bot by its account type counts", {{"previewer", "https://pr-3.vercel.app", "Bot"}},
            "https://pr-3.vercel.app"},
        CommentsCase{"a person whose login ends in bot does not", {{"ann[bot]", "https://pr-4.vercel.app", "User"}},
            std::nullopt},
        CommentsCase{"an older bot comment is used when the newer has none",
            {{bot, "https://pr-1.vercel.app"}, {bot, "Build passed."}}, "https://pr-1.vercel.app"}),
    CaseName());

} // namespace preview_link_test
} // namespace
