/*
 * Runs a table of declared and undeclared requests through the description check in one call and
 * compares the answers by position. The declared cases expect an empty string, so they guard
 * against false alarms as much as the others guard against misses.
 */
#include "rest_description.h"

#include <gtest/gtest.h>

TEST(RestDescription, NamesWhatGitHubDoesNotDeclare)
{
    // JSON bodies go in the fifth place of a request, after method, path, raw query and a fourth
    // field left empty here. Several cases come in pairs that differ in one respect: "state"
    // passes on the list /pulls but is an error on /pulls/3, and "{}" passes where no body is
    // declared while {"x":1} doesn't.
    const struct {
        const char* name;
        RecordedRequest request;
        QString error; // empty for a declared request
    } cases[] = {
        {"a declared list", {"GET", "/repos/o/r/pulls", "state=open&per_page=100", {}, {}}, {}},
        {"a path of many segments", {"GET", "/repos/o/r/contents/docs/a%20b.md", "ref=main", {}, {}}, {}},
        {"a repository's top folder", {"GET", "/repos/o/r/contents", {}, {}, {}}, {}},
        {"a literal segment over a parameter", {"GET", "/repos/o/r/pulls/comments", "since=x", {}, {}}, {}},
        {"a declared body", {"PATCH", "/repos/o/r/pulls/3", {}, {}, R"({"title":"t","state":"closed"})"}, {}},
        {"a body of several forms", {"POST", "/repos/o/r/issues/1/labels", {}, {}, R"({"labels":["bug"]})"}, {}},
        {"no such path", {"GET", "/repos/o/r/pull/3", {}, {}, {}}, "GET /repos/o/r/pull/3: no such path is declared."},
        {"an empty segment", {"GET", "/repos/o//pulls", {}, {}, {}}, "GET /repos/o//pulls: no such path is declared."},
        {"a method the path doesn't take", {"PUT", "/user", {}, {}, {}},
            "PUT /user: the method is not declared for /user."},
        {"an undeclared query parameter", {"GET", "/repos/o/r/pulls", "state=open&sort=created&limit=5", {}, {}},
            "GET /repos/o/r/pulls: the query parameter \"limit\" is not declared."},
        {"a parameter of another operation", {"GET", "/repos/o/r/pulls/3", "state=open", {}, {}},
            "GET /repos/o/r/pulls/3: the query parameter \"state\" is not declared."},
        {"an undeclared body key", {"PATCH", "/repos/o/r/pulls/3", {}, {}, R"({"title":"t","draft":true})"},
            "PATCH /repos/o/r/pulls/3: the body's key \"draft\" is not declared."},
        {"an empty body to an operation without one", {"POST", "/repos/o/r/check-runs/7/rerequest", {}, {}, "{}"}, {}},
        {"a body to an operation without one", {"DELETE", "/repos/o/r/pulls/comments/1", {}, {}, R"({"x":1})"},
            "DELETE /repos/o/r/pulls/comments/1: sends a JSON body where none is declared."},
    };
    QList<RecordedRequest> requests;
    for (const auto& c : cases)
        requests.append(c.request);
    const QStringList errors = restDescriptionErrors(requests);
    // Must stop the test on a mismatch, since the loop below indexes errors by the position of the
    // request.
    ASSERT_EQ(errors.size(), requests.size());
    for (qsizetype i = 0; i < requests.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(errors[i], cases[i].error);
    }
}
