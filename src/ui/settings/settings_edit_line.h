#pragma once

#include "ui/settings/settings_row.h"

#include <QColor>
#include <QList>
#include <QString>

#include <functional>

class KeyAction;
class KitLabel;
class QHBoxLayout;
class QPlainTextEdit;
class QVBoxLayout;

// A line of the settings list that edits a text in place: the cursor marker,
// a glyph and a field that has the keyboard, then one key hint. Return in the
// field finishes it, Escape cancels it; every edit is handed on at once. The
// list keeps the same line while the edit goes on, telling it only whether it
// holds the cursor, what its hint says and the notes under the field.
// GUI thread only.
class SettingsEditLine : public SettingsRow {
public:
    struct Values {
        QString glyph;
        // A title in a column of its own before the field; none without a width.
        QString title;
        int titleColumn = 0;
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
    // Lines under the field, starting under it, each in its own shade; none
    // when empty.
    struct Note {
        QString text;
        QColor colour;
    };
    void setNotes(const QList<Note>& notes);
    QList<KitLabel*> notes() const { return m_notes; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The keys go back to the screen's list when the line goes, not on to the
    // next control of the window.
    void hideEvent(QHideEvent* event) override;

private:
    Values m_values;
    QPlainTextEdit* m_field;
    QHBoxLayout* m_row;
    QVBoxLayout* m_under;
    KeyAction* m_hint = nullptr;
    QList<KitLabel*> m_notes;
};
