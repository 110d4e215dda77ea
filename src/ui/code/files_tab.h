#pragma once

#include <QWidget>

#include <memory>

class QVBoxLayout;
class RepoDetail;

// The Files tab inside the page's scroll view: a header with the folder's
// summary (or the open file's chips), then a box headed by the crumb row
// holding the folder's rows (the parent row first below the root), or the
// open file's viewer, which shows a binary or too large file's notice.
// Follows the page's folder, listing and file; GUI thread only.
class FilesTab final : public QWidget {
    Q_OBJECT
public:
    explicit FilesTab(RepoDetail& page, QWidget* parent = nullptr);
    ~FilesTab() override;

private:
    class Rows;

    void rebuild();
    QWidget* header();

    RepoDetail& m_page;
    QVBoxLayout* m_column;
    std::unique_ptr<Rows> m_rows;
};
