#pragma once

#include <QString>

// The short display title of a pull request, issue or commit: a leading
// bracketed tag and a conventional-commit prefix dropped, a dependency update
// turned into "↑ " and the package name (" +n" for more packages), a grouped
// update into the group's name, " ×" and its count. A title that trims to
// nothing comes back as given. Pure; any thread.
QString condensedTitle(const QString& title);
