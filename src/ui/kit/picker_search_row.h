#pragma once

#include <QWidget>

class QLineEdit;

// The search row over a picker's list: a magnifying glass and a borderless
// field on a faintly washed rounded bar, 28 points high, inset 8 points on
// both sides, the prompt in dim grey. GUI thread only.
class PickerSearchRow : public QWidget {
    Q_OBJECT
public:
    explicit PickerSearchRow(const QString& placeholder, QWidget* parent = nullptr);

    QLineEdit* field() const { return m_field; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLineEdit* m_field;
};
