#pragma once

#include "ui/settings/settings_row.h"

#include <QString>

#include <functional>

class KeyAction;
class KitLabel;
class QPlainTextEdit;

// A line of the settings list that edits a text in place: the cursor marker,
// a glyph and a field that has the keyboard, then one key hint. Return in the
// field finishes it, Escape cancels it; every edit is handed on at once. The
// list keeps the same line while the edit goes on, telling it only whether it
// holds the cursor and what its hint says. GUI thread only.
class SettingsEditLine : public SettingsRow {
public:
    struct Values {
        QString glyph;
        QString text;
        QString placeholder;
        std::function<void(const QString&)> edited;
        std::function<void(bool submit)> finish;
        // Whether the field has the keyboard, so the list lets keys through.
        std::function<void(bool)> typing;
        std::function<void()> tap;
    };

    explicit SettingsEditLine(const Values& values, QWidget* parent = nullptr);

    QPlainTextEdit* field() const { return m_field; }
    // The hint at the end and what it does.
    void setHint(const QString& label, const std::function<void()>& action);
    void takeFocus();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Values m_values;
    QPlainTextEdit* m_field;
    KeyAction* m_hint = nullptr;
};
