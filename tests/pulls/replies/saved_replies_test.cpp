/*
 * Checks how the saved replies are read from and written to the settings file. A stored list is
 * used only if it holds nothing but texts; otherwise the built-in replies apply. Changes are
 * written at once, which is checked by opening the file anew.
 */
#include "platform/defaults.h"
#include "pulls/replies/saved_replies.h"

#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace saved_replies_test {

class SavedRepliesTest : public ::testing::Test {
protected:
    QString file() const { return folder.filePath(QStringLiteral("defaults.json")); }

    // Must come before `defaults`, whose initializer calls `file()` and so needs the folder.
    QTemporaryDir folder;
    Defaults defaults{file()};
};

TEST_F(SavedRepliesTest, TheDefaultsShowOnlyWhenNoListOfTextsIsStored)
{
    struct Case {
        const char* name;
        std::optional<QJsonValue> stored;
        QStringList expected;
    };
    // An empty list is a choice and stays empty, unlike a missing one. One wrong entry discards
    // the whole list: "ok" isn't kept beside the 3.
    const Case cases[] = {
        {"nothing stored", std::nullopt, SavedReplies::defaults()},
        {"an empty list", QJsonArray{}, {}},
        {"a text", QJsonValue(QStringLiteral("nit: ")), SavedReplies::defaults()},
        {"a list with a number", QJsonArray{QStringLiteral("ok"), 3}, SavedReplies::defaults()},
        {"a list of texts", QJsonArray{QStringLiteral("b"), QStringLiteral("a")}, {"b", "a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.stored)
            defaults.set(QStringLiteral("savedReplies"), *c.stored);
        else
            defaults.remove(QStringLiteral("savedReplies"));
        EXPECT_EQ(SavedReplies(defaults).all(), c.expected);
    }
    EXPECT_EQ(SavedReplies::defaults(),
        (QStringList{"Looks good to me, thanks!", "nit: ", "Could you add a test that covers this?"}));
}

TEST_F(SavedRepliesTest, AddingTrimsKeepsOneCopyAndStoresAtOnce)
{
    SavedReplies replies(defaults);
    replies.add(QStringLiteral("  Ship it \n"));
    replies.add(QStringLiteral("Ship it"));
    replies.add(QStringLiteral(" \n "));
    EXPECT_EQ(replies.all().last(), "Ship it");
    // Three built-in replies plus "Ship it". The second add is a duplicate once the first is
    // trimmed, and the blank one is ignored.
    EXPECT_EQ(replies.all().size(), 4);

    Defaults reread(file());
    EXPECT_EQ(reread.stringList(QStringLiteral("savedReplies")), replies.all());

    replies.setAll({});
    Defaults again(file());
    EXPECT_TRUE(SavedReplies(again).all().isEmpty()) << "an emptied list stays empty";
}

} // namespace saved_replies_test
} // namespace
