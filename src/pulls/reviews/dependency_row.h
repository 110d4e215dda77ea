#pragma once

#include "pulls/reviews/gh_dependency_change.h"

#include <QList>
#include <QString>

#include <optional>

// One package of a dependency review: added, removed or updated in one
// manifest, with the vulnerabilities the change brings in or takes away and
// its licence ("old → new" when it changed). A plain value; any thread.
struct DependencyRow {
    enum class Kind { added, removed, updated };

    Kind kind = Kind::added;
    QString name;
    QString ecosystem;
    QString manifest;
    std::optional<QString> from; // absent for added
    std::optional<QString> to; // absent for removed
    std::optional<QString> scope; // as GitHub gives it ("development", "runtime")
    QList<GHDependencyChange::Vulnerability> introduced;
    QList<GHDependencyChange::Vulnerability> fixed;
    std::optional<QString> license;
    bool licenseChanged = false;

    // manifest|ecosystem|name|from|to
    QString id() const
    {
        return manifest + u'|' + ecosystem + u'|' + name + u'|' + from.value_or(QString()) + u'|'
            + to.value_or(QString());
    }

    friend bool operator==(const DependencyRow&, const DependencyRow&) = default;
};
