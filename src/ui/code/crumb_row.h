#pragma once

#include <QWidget>

class RepoDetail;

// The Files tab's trail on one line: the repository's name (back to the
// root), then each piece of `path` after a dim "/"; every piece but the last
// opens its folder, the last is plain text cut to fit. GUI thread only.
class CrumbRow final : public QWidget {
    Q_OBJECT
public:
    CrumbRow(RepoDetail& page, const QString& path, QWidget* parent = nullptr);
};
