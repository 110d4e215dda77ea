#pragma once

#include <QString>

#include <functional>

class QWidget;
class RepoDetail;
class StyledButton;

// The chips of the Files and README headers. GUI thread only.

// A chip ("history", "copy", "close") that runs `action`; named
// "chip:<title>" for tests.
StyledButton* fileChip(const QString& title, std::function<void()> action, QWidget* parent = nullptr);

// The "edit" chip for `path`: opens it in the editor, with the tip saying so.
StyledButton* editChip(RepoDetail& page, const QString& path, QWidget* parent = nullptr);
