#pragma once

#include <QWidget>

class RepoDetail;

// Stub: The Releases tab: a card per release, the requested one outlined.
class ReleasesTab final : public QWidget {
    Q_OBJECT
public:
    explicit ReleasesTab(RepoDetail& page, QWidget* parent = nullptr);
};
