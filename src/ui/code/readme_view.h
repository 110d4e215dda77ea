#pragma once

#include <QWidget>

class QVBoxLayout;
class RepoDetail;

// The README tab: a header naming the root's README with its edit entry (the
// "edit" chip for those who may push, else the web editor's link), and the
// README rendered as Markdown, its pictures from the default branch. Follows
// the page's README; GUI thread only.
class ReadmeView final : public QWidget {
    Q_OBJECT
public:
    explicit ReadmeView(RepoDetail& page, QWidget* parent = nullptr);

private:
    void rebuild();

    RepoDetail& m_page;
    QVBoxLayout* m_column;
};
