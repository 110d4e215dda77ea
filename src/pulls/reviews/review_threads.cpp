/*
 * Reads a pull request's review threads with one GraphQL query and converts the nested reply into
 * ReviewThread values. The private structs mirror the nesting of the query text, from repository
 * through pull request and threads to comments, so a field added to one has to be added to the
 * other. fetchReviewThreads splits the repository name, sends the query, checks for an error on
 * the threads and then passes each node to threadOf.
 */
#include "pulls/reviews/review_threads.h"

#include "github/github_error.h"
#include "github/graphql_partial.h"
#include "github/json_codec.h"
#include "pulls/reviews/owner_and_name.h"

namespace {

struct Who {
    QString login;
    static constexpr auto jsonFields() { return std::tuple{jsonField<"login">(&Who::login)}; }
};

// GitHub's BigInt comes as decimal text; the older Int id can't hold 64-bit ids.
struct CommentNode {
    std::optional<QString> fullDatabaseId;
    static constexpr auto jsonFields() { return std::tuple{jsonField<"fullDatabaseId">(&CommentNode::fullDatabaseId)}; }
};

struct Comments {
    SparseList<CommentNode> nodes;
    static constexpr auto jsonFields() { return std::tuple{jsonField<"nodes">(&Comments::nodes)}; }
};

struct ThreadNode {
    QString id;
    bool isResolved = false;
    bool isOutdated = false;
    bool viewerCanResolve = false;
    bool viewerCanUnresolve = false;
    bool viewerCanReply = false;
    // Optional because a thread may have no resolver to name.
    std::optional<Who> resolvedBy;
    Comments comments;
    static constexpr auto jsonFields()
    {
        return std::tuple{
            jsonField<"id">(&ThreadNode::id),
            jsonField<"isResolved">(&ThreadNode::isResolved),
            jsonField<"isOutdated">(&ThreadNode::isOutdated),
            jsonField<"viewerCanResolve">(&ThreadNode::viewerCanResolve),
            jsonField<"viewerCanUnresolve">(&ThreadNode::viewerCanUnresolve),
            jsonField<"viewerCanReply">(&ThreadNode::viewerCanReply),
            jsonField<"resolvedBy">(&ThreadNode::resolvedBy),
            jsonField<"comments">(&ThreadNode::comments),
        };
    }
};

struct Threads {
    SparseList<ThreadNode> nodes;
    static constexpr auto jsonFields() { return std::tuple{jsonField<"nodes">(&Threads::nodes)}; }
};

struct Pull {
    Threads reviewThreads;
    static constexpr auto jsonFields() { return std::tuple{jsonField<"reviewThreads">(&Pull::reviewThreads)}; }
};

struct Repo {
    // Optional at this level and for the repository above it, so a null from GitHub decodes to an
    // absent value that fetchReviewThreads can test.
    std::optional<Pull> pullRequest;
    static constexpr auto jsonFields() { return std::tuple{jsonField<"pullRequest">(&Repo::pullRequest)}; }
};

struct Data {
    std::optional<Repo> repository;
    static constexpr auto jsonFields() { return std::tuple{jsonField<"repository">(&Data::repository)}; }
};

// Copies the flags across under shorter names and turns the comment ids from text into numbers.
ReviewThread threadOf(const ThreadNode& node)
{
    ReviewThread thread;
    thread.id = node.id;
    thread.isResolved = node.isResolved;
    thread.isOutdated = node.isOutdated;
    if (node.resolvedBy)
        thread.resolvedBy = node.resolvedBy->login;
    thread.canResolve = node.viewerCanResolve;
    thread.canUnresolve = node.viewerCanUnresolve;
    thread.canReply = node.viewerCanReply;
    for (const CommentNode& comment : node.comments.nodes) {
        // toLongLong sets this flag on success. A missing id leaves it false, and so does text
        // that isn't a decimal number or doesn't fit 64 bits; such comments are left out, while
        // "123" is appended as 123. The list can therefore be shorter than the thread's comments.
        bool number = false;
        const qint64 id = comment.fullDatabaseId ? comment.fullDatabaseId->toLongLong(&number) : 0;
        if (number)
            thread.commentIDs.append(id);
    }
    return thread;
}

} // namespace

// The variable names $o, $n and $num must match the keys fetchReviewThreads puts into its
// variables. Neither list asks for a cursor, so what lies beyond the first 100 isn't read.
QString reviewThreadsQuery()
{
    return QStringLiteral(
        "query($o: String!, $n: String!, $num: Int!) { repository(owner: $o, name: $n) {\n"
        "  pullRequest(number: $num) { reviewThreads(first: 100) { nodes {\n"
        "    id isResolved isOutdated viewerCanResolve viewerCanUnresolve viewerCanReply resolvedBy { login }\n"
        "    comments(first: 100) { nodes { fullDatabaseId } } } } } } }");
}

QCoro::Task<QList<ReviewThread>> fetchReviewThreads(GitHub gh, QString fullName, qint64 number)
{
    // Checked before anything is sent, so a malformed name gives an empty list without a request.
    const auto repo = ownerAndName(fullName);
    if (!repo)
        co_return {};
    const QJsonObject variables{
        {QStringLiteral("o"), repo->first}, {QStringLiteral("n"), repo->second}, {QStringLiteral("num"), number}};
    const QString document = reviewThreadsQuery();
    // The partial form hands back the data together with the reply's errors, which lets the error
    // path below be inspected before the data is used.
    const GraphQLPartial<Data> reply = co_await queryPartial<Data>(gh, document, variables);
    // GitHub nulls the pull request when its threads fail: that is no list, not an empty one.
    if (const std::optional<QString> error = reply.errorAt(
            {QStringLiteral("repository"), QStringLiteral("pullRequest"), QStringLiteral("reviewThreads")}))
        throw GitHubError::message(*error);
    // From here on no error was reported for the threads, so an absent repository or pull request
    // means there is nothing to list and gives an empty result.
    const Data& data = reply.data;
    QList<ReviewThread> threads;
    if (!data.repository || !data.repository->pullRequest)
        co_return threads;
    for (const ThreadNode& node : data.repository->pullRequest->reviewThreads.nodes)
        threads.append(threadOf(node));
    co_return threads;
}
