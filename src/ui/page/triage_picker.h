#pragma once

#include <QWidget>

#include <memory>

class KitLabel;
class PaintedList;
class QLineEdit;
class TriageChoice;

// A triage card's content over its TriageChoice: a search row above a list of
// tickable options (a label's colour dot or a person's avatar, the name, a
// note at the right end), between one and seven rows high, more scrolling.
// Over an empty list it says why: "Loading…", "Nothing matches." or "None
// here yet.", and under the list how much of GitHub's list it holds when not
// all of it ("200 of 230 labels"). Shown, it gives its search field the keyboard. Clicking a row
// ticks or unticks it; typing filters. GUI thread only; the choice must
// outlive the picker.
class TriagePicker : public QWidget {
    Q_OBJECT
public:
    explicit TriagePicker(TriageChoice& choice, double rowHeight = 28, QWidget* parent = nullptr);
    ~TriagePicker() override;

    // What the user sees, for tests.
    QLineEdit* searchField() const { return m_search; }
    PaintedList* list() const { return m_list; }
    // The text over an empty list; empty while an option shows.
    QString emptyText() const;
    // The line under the list; empty while hidden.
    QString partialText() const;

    // The list's height for `count` visible options at `rowHeight`.
    static double listHeight(qsizetype count, double rowHeight);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    class Rows;
    void refresh();
    void placeEmptyText();

    TriageChoice& m_choice;
    double m_rowHeight;
    std::unique_ptr<Rows> m_rows;
    QLineEdit* m_search;
    PaintedList* m_list;
    KitLabel* m_empty;
    KitLabel* m_partial;
    bool m_focusAsked = false;
};
