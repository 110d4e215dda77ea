#pragma once

#include <QWidget>

class RepoDetail;

// Stub: The README tab: the README rendered as Markdown, with its edit entry.
class ReadmeView final : public QWidget {
    Q_OBJECT
public:
    explicit ReadmeView(RepoDetail& page, QWidget* parent = nullptr);
};
