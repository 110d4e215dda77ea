/*
 * Feeds canned GitHub replies to a check's detail and compares the labels its view builds with
 * what that read should give. The routes are set once; each case then builds a CheckDetail, puts a
 * view over it, sees the loading text, calls start() and reads the labels again after loaded(). A
 * case's runID and isActions decide which route answers: an Actions check reads a job, another
 * app's check reads its check run.
 */
#include "ui/workflows/check_detail_view.h"

#include "support/opening_support.h"
#include "ui/kit/kit_label.h"
#include "ui/workflows/job_log.h"
#include "ui/workflows/step_row.h"
#include "workflows/check_detail.h"

#include <QApplication>
#include <QLabel>

namespace {
namespace check_detail_view_ui_test {

// What an unfolded check shows once read: the job's steps or that there are
// none yet over its log, another app's text, GitHub's reason for a failed
// read, or that the check wrote nothing more.
class CheckDetailViewTest : public OpeningTest {
protected:
    CheckDetailViewTest() { signIn(); }

    // Kit labels are asked for givenText() and plain ones for text(), so both kinds land in one
    // list to search.
    static QStringList texts(const QWidget* view)
    {
        QStringList all;
        for (const QLabel* label : view->findChildren<QLabel*>()) {
            const auto* kit = qobject_cast<const KitLabel*>(label);
            all.append(kit ? kit->givenText() : label->text());
        }
        return all;
    }
};

TEST_F(CheckDetailViewTest, ShowsWhatTheReadGave)
{
    apiStandIn().route("GET", QStringLiteral("/repos/octo/app/actions/jobs/1"),
        StandIn::json(200, QJsonObject{{"id", 1}, {"name", "test"}, {"status", "queued"}}));
    apiStandIn().route("GET", QStringLiteral("/repos/octo/app/check-runs/2"),
        StandIn::json(200, QJsonObject{{"output", QJsonObject{{"summary", "<i>3 files</i> to format"}}}}));
    apiStandIn().route(
        "GET", QStringLiteral("/repos/octo/app/actions/jobs/3"), StandIn::errorReply(500, QStringLiteral("boom")));
    apiStandIn().route(
        "GET", QStringLiteral("/repos/octo/app/check-runs/4"), StandIn::json(200, R"({"output": null})"));
    // Only the queued job expects a log view: the failed read is an Actions check too, yet has no
    // log.
    const struct {
        const char* name;
        PRCheck check;
        QString shown;
        bool log;
    } cases[] = {
        {"a queued job", {.name = "test", .runID = 1, .isActions = true}, QStringLiteral("no steps yet"), true},
        {"another app's text", {.name = "fmt", .runID = 2}, QStringLiteral("<i>3 files</i> to format"), false},
        {"a failed read", {.name = "test", .runID = 3, .isActions = true},
            QStringLiteral("Couldn't read this check: GitHub: boom (500)"), false},
        {"nothing written", {.name = "fmt", .runID = 4}, checkSaysNothingLine(), false},
        {"a commit status", {.name = "ci/cla"}, checkSaysNothingLine(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The detail is declared first, so the view built on it is destroyed before it at the end
        // of each turn.
        CheckDetail detail(session, clock, QStringLiteral("octo/app"), c.check);
        CheckDetailView view(detail, session);
        EXPECT_TRUE(texts(&view).contains(QStringLiteral("loading…")));
        detail.start();
        ASSERT_TRUE(waitUntil([&] { return detail.loaded(); }));
        QApplication::processEvents();
        EXPECT_TRUE(texts(&view).contains(c.shown)) << texts(&view).join(" | ").toStdString();
        EXPECT_EQ(view.jobLog() != nullptr, c.log);
        // None of the replies carries a step, the queued job's included, so no row may appear.
        EXPECT_TRUE(view.findChildren<StepRow*>().isEmpty());
        // GitHub's text stays plain text: kit labels are, the others say so.
        for (const QLabel* label : view.findChildren<QLabel*>()) {
            if (!qobject_cast<const KitLabel*>(label)) {
                EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
            }
        }
    }
}

}
}
