#pragma once

#include "ui/settings/settings_row.h"

#include <QString>

#include <functional>

class KitLabel;

// The row of one setting in the settings list, from plain values: the cursor
// marker, the title in its column, the detail, and the caller's control at its
// natural size at the end, where the title and the detail give way first on a
// narrow list. Below a list width of 640 points the title column narrows and
// the detail shows only when it is an error, which then wraps. A disabled
// setting is drawn faint and still takes the click. A click anywhere outside
// the control's buttons runs `tap`. GUI thread only.
class SettingItemRow : public SettingsRow {
public:
    struct Values {
        QString title;
        QString detail;
        bool error = false; // the detail is a problem: warning shade, wrapped
        bool disabled = false;
        bool current = false; // the row holds the cursor
        double listWidth = 900; // the measured width of the list's column
        std::function<void()> tap;
    };

    static constexpr double narrowWidth = 640;

    // Takes `control` (from SettingControl::make) as its child.
    SettingItemRow(const Values& values, QWidget* control, QWidget* parent = nullptr);

    // What the row shows, for tests.
    KitLabel* titleLabel() const { return m_title; }
    KitLabel* detailLabel() const { return m_detail; }
    QWidget* control() const { return m_control; }

private:
    KitLabel* m_title;
    KitLabel* m_detail = nullptr;
    QWidget* m_control;
};
