#pragma once

#include <QColor>
#include <QList>
#include "ui/settings/settings_row.h"

#include <QString>

#include <functional>
#include <optional>

class KeyAction;
class KitLabel;

// The standard row of the settings list's special lines (an allowed command, a
// suggestion, a clone folder, the worktrees folder), from plain values: the
// cursor marker, a glyph, the title (in a column of fixed width when given),
// a detail, and at the end a control of the caller's and the row's key
// hints, bright on the current row. The current row is washed with the cursor
// fill. A click anywhere outside the hints runs `tap`. GUI thread only.
class SettingsRowFrame : public SettingsRow {
public:
    struct Hint {
        QString label; // "↵ reveal", "del forget"
        std::function<void()> action;
        QString tip; // shown on hover; none when empty
    };

    struct Values {
        QString glyph;
        QColor glyphColour;
        QString title;
        QColor titleColour;
        std::optional<int> titleColumn; // see titleColumnWidth
        QString detail; // none when empty
        QColor detailColour;
        QWidget* control = nullptr; // before the hints at its natural size; the row takes it
        QList<Hint> hints;
        bool current = false;
        std::function<void()> tap;
    };

    // The title column of the clone and worktrees lines at a list width.
    static int titleColumnWidth(double listWidth);

    explicit SettingsRowFrame(const Values& values, QWidget* parent = nullptr);

    KitLabel* titleLabel() const { return m_title; }
    KitLabel* detailLabel() const { return m_detail; }
    QList<KeyAction*> hints() const { return m_hints; }

private:
    KitLabel* m_title;
    KitLabel* m_detail = nullptr;
    QList<KeyAction*> m_hints;
};
