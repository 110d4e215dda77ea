#pragma once

#include "model/code_target.h"

#include <QList>
#include <QString>

#include <optional>
#include <variant>

// Where a highlight's "show me" leads: a repository's Code section at a
// target, a settings pane (its id), or a page of the documentation (the path
// after "/docs/", optionally with a "#" fragment).
struct HighlightCode {
    CodeTarget target;
};
struct HighlightSettings {
    QString pane;
};
struct HighlightDocs {
    QString page;
};
using HighlightPlace = std::variant<HighlightCode, HighlightSettings, HighlightDocs>;

struct Highlight {
    QString title;
    QString detail;
    std::optional<HighlightPlace> place;
};

// The notes of one release, identified by its version.
struct Release {
    QString version;
    // "yyyy-MM-dd"; empty when a beta's feed entry had no readable date.
    QString date;
    QString title;
    QStringList notes;
    QList<Highlight> highlights;
    // Notes of older betas folded into a combined entry.
    QStringList earlier;

    // The built-in table, newest first.
    static const QList<Release>& all();
    // The entries of `table` (the built-in one by default), in its order,
    // that are not newer than `version`.
    static QList<Release> upTo(const QString& version);
    static QList<Release> upTo(const QString& version, const QList<Release>& table);
    // One entry for a list of betas, newest first: the first entry with the
    // other entries' notes as `earlier`, each once and none of the first's.
    static std::optional<Release> combined(const QList<Release>& releases);
};
