#pragma once

#include "admin/repo_role.h"

#include <QString>

// What the invite card holds while it is open: the login as typed and the
// role picked. The card's form edits it and its action reads it, so the last
// edit counts. A plain value, shared by pointer between the two.
struct InviteForm {
    QString login;
    RepoRole role{RepoRole::write};

    // The login with spaces and tabs trimmed at both ends and every "@"
    // dropped, so "@octocat " is octocat.
    QString cleanedLogin() const;
    // The cleaned login can be a GitHub account: letters, digits and single
    // hyphens, neither first nor last, at most 39 characters. Nothing else
    // may reach the request's path.
    bool loginAllowed() const;
};
