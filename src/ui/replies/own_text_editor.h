#pragma once

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

class QPlainTextEdit;
class StyledButton;

// The inline editor that takes the place of one of the user's own texts: a
// growing text box over "cancel" (Esc) and "save" (Ctrl+Return). Save runs
// only when the trimmed text is not empty and differs from the trimmed
// original; the caller gets the trimmed text and closes the editor on
// success. After a failure the box keeps the typed text and takes the
// keyboard again. GUI thread only.
class OwnTextEditor : public QWidget {
    Q_OBJECT
public:
    using Save = std::function<QCoro::Task<bool>(QString text)>;

    OwnTextEditor(QString original, std::function<void()> onCancel, Save onSave, QWidget* parent = nullptr);

    QPlainTextEdit* textBox() const { return m_box; }
    StyledButton* cancelButton() const { return m_cancel; }
    StyledButton* saveButton() const { return m_save; }
    bool saving() const { return m_saving; }
    // The text differs from the original once both are trimmed, and is not blank.
    bool changed() const;

    void cancel();
    void save();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QCoro::Task<> runSave(QString text);
    void refresh();
    void fitHeight();

    QString m_original;
    std::function<void()> m_onCancel;
    Save m_onSave;
    QWidget* m_frame = nullptr;
    QPlainTextEdit* m_box = nullptr;
    StyledButton* m_cancel = nullptr;
    StyledButton* m_save = nullptr;
    bool m_saving = false;
};
