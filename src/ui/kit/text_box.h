#pragma once

#include <QPlainTextEdit>

// The kit's multi-line text box, which every multi-line box of the views is
// or derives from: a plain text edit that pastes or drops nothing when what
// comes holds nothing. The toolkit's own paste reads the first format of the
// clipboard without asking whether there is one, and an empty clipboard
// under X has none. GUI thread only.
class TextBox : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TextBox(QWidget* parent = nullptr);

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
};
