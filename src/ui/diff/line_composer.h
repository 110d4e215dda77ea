#pragma once

#include <QStringList>
#include <QWidget>

#include <optional>

class KitLabel;
class QHBoxLayout;
class QPlainTextEdit;
class StyledButton;
class GlyphButton;

// The small editor under a diff line (or a range of lines) for a line
// comment, a reply or a suggested change. It owns only its draft and focus;
// what it shows comes from its owner, and what the user does goes out through
// its signals. It never clears or closes itself: the owner removes it.
//
// GUI thread only.
class LineComposer : public QWidget {
    Q_OBJECT
public:
    struct Inputs {
        QString prompt; // the empty field's placeholder
        QString note; // caption at the left of the controls, dropped first when narrow
        QString action; // the send button's label
        std::optional<QStringList> suggestLines; // the commented lines; none: no "suggest"
        std::optional<QString> range; // none: no range caption or buttons
        bool canExtend = false; // "Cover the line above too"
        bool canShrink = false; // "One line fewer"

        friend bool operator==(const Inputs&, const Inputs&) = default;
    };

    explicit LineComposer(const Inputs& inputs, QWidget* parent = nullptr);

    // Changes what is shown; the draft stays.
    void setInputs(const Inputs& inputs);
    const Inputs& inputs() const { return m_inputs; }

    QString draft() const;
    void setDraft(const QString& text);
    // The draft holds something besides white space.
    bool hasText() const;
    // Sends the trimmed draft when it is not empty.
    void send();
    // Appends the suggestion block of the current lines and takes focus.
    void insertSuggestion();
    // Puts an embedder's control (the saved replies) before "cancel"; the
    // composer takes it.
    void addControl(QWidget* control);

    // What the controls row shows now (for tests).
    bool showsNote() const;
    bool showsSuggest() const;
    bool showsExtend() const;
    bool showsShrink() const;
    QString rangeText() const;
    bool sendEnabled() const;

    // The draft after the suggestion block of `lines` is inserted: the block
    // alone into an empty draft, after one blank line otherwise.
    static QString withSuggestion(const QString& draft, const QStringList& lines);
    static QString openingFence();

    // As high as the field's lines (one to eight) and the controls need, at any width.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void added(const QString& text);
    void cancelled();
    void extendRequested();
    void shrinkRequested();
    void heightChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    void fitNote();
    int fieldHeight() const;
    int naturalHeight() const;

    Inputs m_inputs;
    QPlainTextEdit* m_field = nullptr;
    QHBoxLayout* m_controls = nullptr;
    KitLabel* m_note = nullptr;
    KitLabel* m_range = nullptr;
    GlyphButton* m_extend = nullptr;
    GlyphButton* m_shrink = nullptr;
    StyledButton* m_suggest = nullptr;
    StyledButton* m_cancel = nullptr;
    StyledButton* m_send = nullptr;
    QList<QWidget*> m_added;
    bool m_focusAsked = false;
};
