#pragma once

#include "github/json_codec.h"

#include <QString>
#include <QUrl>

#include <optional>

// One issue or pull request an agent's answer names, as GitHub's issue
// endpoint gives it. A missing or mistyped number, title or state fails the
// whole reply; other keys are ignored. A plain value; any thread.
struct CodeRef {
    // Present when the number is a pull request.
    struct Pull {
        std::optional<QString> mergedAt; // absent or null while not merged

        static constexpr auto jsonFields() { return std::tuple{jsonField<"mergedAt">(&Pull::mergedAt)}; }
        friend bool operator==(const Pull&, const Pull&) = default;
    };

    // How a reference stands, by the first rule that applies: merged, closed,
    // a draft, an open pull request, an open issue.
    enum class State { merged, closed, draft, openPull, openIssue };

    qint64 number = 0;
    QString title;
    QString state; // "open" or "closed" as GitHub sends it
    std::optional<bool> draft;
    std::optional<Pull> pullRequest;

    static constexpr auto jsonFields()
    {
        return std::tuple{
            jsonField<"number">(&CodeRef::number),
            jsonField<"title">(&CodeRef::title),
            jsonField<"state">(&CodeRef::state),
            jsonField<"draft">(&CodeRef::draft),
            jsonField<"pullRequest">(&CodeRef::pullRequest),
        };
    }
    friend bool operator==(const CodeRef&, const CodeRef&) = default;

    State standing() const;
    // "✓", "×", "○" or "●".
    static QString glyph(State state);
    // "merged", "closed", "draft", "open pull request" or "open issue".
    static QString word(State state);

    // The app link that opens it: "quillmore://" + the repository's full name
    // + "/pulls/" or "/issues/" + the number; none when that is no valid URL.
    std::optional<QUrl> appLink(const QString& fullName) const;
};
