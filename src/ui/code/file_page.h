#pragma once

#include <QWidget>

class RepoDetail;

// Stub: An open text file: its crumbs and chips, the file viewer with the picked lines and the answer card, and the ask
// box under it.
class FilePage final : public QWidget {
    Q_OBJECT
public:
    explicit FilePage(RepoDetail& page, QWidget* parent = nullptr);
};
