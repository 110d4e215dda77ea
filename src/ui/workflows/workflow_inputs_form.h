#pragma once

#include <QWidget>

#include <memory>

class QAbstractButton;
class QLineEdit;
class QScrollArea;
class StyledButton;
class WorkflowForm;

// The inputs of a manual workflow start, the content of its confirmation
// card: one block per input in file order (name, "required", a switch for a
// boolean, the options of a choice as segments, else a one-line field, and
// the description). As high as its content, at most 320 points; taller
// content scrolls. Keeps its form alive. GUI thread only.
class WorkflowInputsForm final : public QWidget {
    Q_OBJECT
public:
    static constexpr int maxHeight = 320;

    explicit WorkflowInputsForm(std::shared_ptr<WorkflowForm> form, QWidget* parent = nullptr);

    // The content's height at the form's width, last measured.
    int measuredHeight() const { return m_measured; }

    // What the user sees of one input, by name (null where it has none).
    QWidget* block(const QString& name) const;
    QAbstractButton* toggle(const QString& name) const;
    QLineEdit* field(const QString& name) const;
    QList<StyledButton*> segments(const QString& name) const;
    QScrollArea* scrollArea() const { return m_scroll; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    int contentHeight(int width) const;
    void remeasure();

    std::shared_ptr<WorkflowForm> m_form;
    QScrollArea* m_scroll;
    QWidget* m_content;
    int m_measured = 0;
    bool m_focusGiven = false;
};
