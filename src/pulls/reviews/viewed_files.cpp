/*
 * Reads the viewed state of a pull request's files page by page and sets or clears the mark on a
 * single file. fetchViewedFiles gathers the pages into one map, handing each page's end cursor to
 * the next request, while markFileViewed sends one mutation and leaves any map read earlier as it
 * was. The reading side takes owner, name and number; the writing side needs the pull request's
 * node id.
 */
#include "pulls/reviews/viewed_files.h"

#include "github/json_codec.h"
#include "pulls/reviews/owner_and_name.h"

namespace {

// With 100 files a page this caps a read at 500 files; files past that have no entry in the map.
constexpr int maxPages = 5;

struct FileNode {
    QString path;
    QString viewerViewedState;
    static constexpr auto jsonFields()
    {
        return std::tuple{
            jsonField<"path">(&FileNode::path), jsonField<"viewerViewedState">(&FileNode::viewerViewedState)};
    }
};

struct PageInfo {
    bool hasNextPage = false;
    std::optional<QString> endCursor;
    static constexpr auto jsonFields()
    {
        return std::tuple{
            jsonField<"hasNextPage">(&PageInfo::hasNextPage), jsonField<"endCursor">(&PageInfo::endCursor)};
    }
};

struct Files {
    SparseList<FileNode> nodes;
    PageInfo pageInfo;
    static constexpr auto jsonFields()
    {
        return std::tuple{jsonField<"nodes">(&Files::nodes), jsonField<"pageInfo">(&Files::pageInfo)};
    }
};

struct ViewedPull {
    // Optional so that a null file list decodes as absent and ends the reading, rather than
    // passing for a page without files.
    std::optional<Files> files;
    static constexpr auto jsonFields() { return std::tuple{jsonField<"files">(&ViewedPull::files)}; }
};

struct ViewedRepo {
    std::optional<ViewedPull> pullRequest;
    static constexpr auto jsonFields() { return std::tuple{jsonField<"pullRequest">(&ViewedRepo::pullRequest)}; }
};

struct ViewedData {
    std::optional<ViewedRepo> repository;
    static constexpr auto jsonFields() { return std::tuple{jsonField<"repository">(&ViewedData::repository)}; }
};

} // namespace

namespace ViewedFilesQuery {

QString files()
{
    // $after is nullable, unlike the other variables, because the first page is asked for without
    // it.
    return QStringLiteral(
        "query($o: String!, $n: String!, $num: Int!, $after: String) { repository(owner: $o, name: $n) {\n"
        "  pullRequest(number: $num) { files(first: 100, after: $after) {\n"
        "    nodes { path viewerViewedState } pageInfo { hasNextPage endCursor } } } } }");
}

QString mark(bool viewed)
{
    // Both mutations take the same input, so the flag just picks the name. GraphQL requires a
    // selection on the returned object, and clientMutationId is a small one to ask for.
    return QStringLiteral("mutation($id: ID!, $path: String!) { ")
        + (viewed ? QStringLiteral("markFileAsViewed") : QStringLiteral("unmarkFileAsViewed"))
        + QStringLiteral("(input: {pullRequestId: $id, path: $path}) { clientMutationId } }");
}

} // namespace ViewedFilesQuery

QCoro::Task<QMap<QString, QString>> fetchViewedFiles(GitHub gh, QString fullName, qint64 number)
{
    QMap<QString, QString> viewed;
    const auto repo = ownerAndName(fullName);
    if (!repo)
        co_return viewed;
    const QString document = ViewedFilesQuery::files();
    std::optional<QString> cursor;
    // Pages are awaited in turn because each needs the cursor of the one before. A pull request
    // with 250 files takes three requests, for 100, 100 and 50.
    for (int page = 0; page < maxPages; ++page) {
        QJsonObject variables{
            {QStringLiteral("o"), repo->first}, {QStringLiteral("n"), repo->second}, {QStringLiteral("num"), number}};
        if (cursor)
            variables.insert(QStringLiteral("after"), *cursor);
        // An exception here leaves the coroutine, so the entries gathered from earlier pages are
        // dropped with it.
        const ViewedData data = co_await gh.query<ViewedData>(document, variables);
        if (!data.repository || !data.repository->pullRequest || !data.repository->pullRequest->files)
            co_return viewed;
        const Files& files = *data.repository->pullRequest->files;
        for (const FileNode& node : files.nodes)
            viewed.insert(node.path, node.viewerViewedState);
        // Both conditions are needed: without a cursor the next request would ask for the first
        // page again.
        if (!files.pageInfo.hasNextPage || !files.pageInfo.endCursor)
            co_return viewed;
        cursor = files.pageInfo.endCursor;
    }
    co_return viewed;
}

QCoro::Task<> markFileViewed(GitHub gh, QString pullNodeId, QString path, bool viewed)
{
    const QJsonObject variables{{QStringLiteral("id"), pullNodeId}, {QStringLiteral("path"), path}};
    const QString document = ViewedFilesQuery::mark(viewed);
    // The reply isn't passed on; the caller learns of a failure through the exception.
    co_await gh.mutate(document, variables);
}
