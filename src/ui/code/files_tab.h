#pragma once

#include <QWidget>

class RepoDetail;

// Stub: The Files tab inside the page's scroll view: the crumbs and the listing, or a binary file's notice.
class FilesTab final : public QWidget {
    Q_OBJECT
public:
    explicit FilesTab(RepoDetail& page, QWidget* parent = nullptr);
};
