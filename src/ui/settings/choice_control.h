#pragma once

#include <QStringList>
#include <QWidget>

#include <functional>

class ChoiceArrow;
class KitLabel;

// A setting's choice: the chosen option between a left and a right arrow. An
// arrow hands `choose` the index one step along, stopping at both ends
// (never wrapping), and does nothing on a disabled setting; the owner shows
// the new index by drawing the row again. GUI thread only.
class ChoiceControl : public QWidget {
public:
    struct Values {
        QStringList options; // at least one
        int index = 0; // a valid index of `options`
        bool current = false; // the row holds the cursor: the arrows are drawn stronger
        bool disabled = false;
        std::function<void(int)> choose;
    };

    explicit ChoiceControl(Values values, QWidget* parent = nullptr);

    ChoiceArrow* leftArrow() const { return m_left; }
    ChoiceArrow* rightArrow() const { return m_right; }
    QString shownOption() const;

private:
    void step(int delta);

    Values m_values;
    ChoiceArrow* m_left;
    KitLabel* m_option;
    ChoiceArrow* m_right;
};
