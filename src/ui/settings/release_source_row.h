#pragma once

#include "ui/settings/settings_row.h"

#include <QString>

#include <functional>

class PlainButton;

// The line above the release notes that picks their source: "Show", what the
// picked source lists (on a list 640 points wide or more) and the two chips
// "releases" and "beta", the picked one bright on a wash. A click on a chip
// runs `pick` with its value; anywhere else, `tap`. GUI thread only.
class ReleaseSourceRow : public SettingsRow {
public:
    struct Values {
        bool current = false;
        bool showBeta = false;
        double listWidth = 900;
        QString newestShipped; // the version the beta explanation counts from
        std::function<void()> tap;
        std::function<void(bool beta)> pick;
    };

    explicit ReleaseSourceRow(const Values& values, QWidget* parent = nullptr);

    PlainButton* chip(bool beta) const { return beta ? m_beta : m_releases; }

private:
    PlainButton* m_releases;
    PlainButton* m_beta;
};
