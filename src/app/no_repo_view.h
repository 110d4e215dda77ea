#pragma once

#include <QWidget>

class Overlays;

// What a section shows when the user has no repository at all: says so and
// offers to create one on GitHub (the new-repository sheet). GUI thread;
// `overlays` outlives the view.
class NoRepoView final : public QWidget {
    Q_OBJECT
public:
    explicit NoRepoView(Overlays& overlays, QWidget* parent = nullptr);
};
