#include "github/github.h"
#include "model/navigation.h"
#include "model/repositories.h"
#include "model/session.h"
#include "standin/stand_in_reply.h"
#include "support/api_stand_in.h"
#include "support/wait.h"
#include "ui/code/code_help_model.h"
#include "ui/code/code_refs.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/plain_button.h"

#include <gtest/gtest.h>

#include <QEnterEvent>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

namespace {
// Its own names, apart from the files compiled with it.
namespace code_refs_ui_test {

// The presence of the pull_request key is what makes an issue reply a pull request; its null
// merged_at leaves it unmerged, hence "open pull request".
QJsonObject issue(qint64 number, const QString& title, bool pull)
{
    QJsonObject made{{QStringLiteral("number"), number}, {QStringLiteral("title"), title},
        {QStringLiteral("state"), QStringLiteral("open")}, {QStringLiteral("labels"), QJsonArray{}}};
    if (pull)
        made.insert(QStringLiteral("pull_request"), QJsonObject{{QStringLiteral("merged_at"), QJsonValue::Null}});
    return made;
}

QStringList texts(const QWidget* row)
{
    QStringList out;
    for (const KitLabel* label : row->findChildren<KitLabel*>())
        out.append(label->text());
    return out;
}

TEST(CodeRefs, ListTheLoadedReferencesAndOpenOneInTheInbox)
{
    // Routes exist for 42 and 7 only. The reference 404 gets none, so three numbers end up as two
    // rows.
    apiStandIn().route("GET", QStringLiteral("/repos/octo/site/issues/42"),
        StandIn::json(200, issue(42, QStringLiteral("Keep the tree cached"), true)));
    apiStandIn().route("GET", QStringLiteral("/repos/octo/site/issues/7"),
        StandIn::json(200, issue(7, QStringLiteral("Slow reads"), false)));
    CodeHelpModel state;
    GitHub gh;
    gh.token = QStringLiteral("token-refs-view");
    state.model.session().setGh(gh);
    Repositories& repositories = state.model.repositories();
    repositories.setRepos({state.repo});
    repositories.setSelectedRepo(state.repo.fullName);
    // The inbox needs the pull request among its loaded conversations, so that opening the row can
    // select it there.
    repositories.setConversations({Records::pull(Records::site, 42)});
    repositories.setConversationsLoaded(true);
    state.model.navigation().setSection(AppSection::code);

    CodeRefs refs(state.repo, {42, 404, 7}, state.services());
    refs.resize(640, 80);
    ASSERT_TRUE(waitUntil([&] { return !refs.rows().isEmpty(); }));
    const QList<PlainButton*> rows = refs.rows();
    ASSERT_EQ(rows.size(), 2) << "the missing number has no row";
    EXPECT_EQ(texts(rows[0]),
        (QStringList{QStringLiteral("●"), QStringLiteral("Keep the tree cached"), QStringLiteral("#42"),
            QStringLiteral("open pull request"), QStringLiteral("open in inbox →")}));
    EXPECT_EQ(texts(rows[1]).mid(0, 4),
        (QStringList{
            QStringLiteral("●"), QStringLiteral("Slow reads"), QStringLiteral("#7"), QStringLiteral("open issue")}));

    // The hint shows only under the pointer.
    auto* hint = rows[0]->findChild<KitLabel*>(QStringLiteral("codeRefHint"));
    ASSERT_NE(hint, nullptr);
    // The hint is hidden by a fully transparent colour and not by hiding the label, which is why
    // its text was already among the row's texts above.
    EXPECT_EQ(hint->palette().color(QPalette::WindowText).alpha(), 0);
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    // sendEvent delivers at once, so the colour can be checked without waiting.
    QApplication::sendEvent(rows[0], &enter);
    EXPECT_GT(hint->palette().color(QPalette::WindowText).alpha(), 0);

    refs.show();
    QTest::mouseClick(rows[0], Qt::LeftButton);
    EXPECT_EQ(state.model.navigation().section(), AppSection::inbox);
    const Navigation& navigation = state.model.navigation();
    // The section changes with the click, but the selection may follow later, so it is waited for.
    ASSERT_TRUE(waitUntil([&] { return navigation.selection().value(navigation.listTab()) == 42; }))
        << "the pull request is the one selected in the inbox's list";
}

} // namespace code_refs_ui_test
} // namespace
