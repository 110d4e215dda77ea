#pragma once

#include <QLineEdit>

// A one-line input of the forms: fixed-pitch text on a faint wash, 32 points
// high, outlined while it has the focus. GUI thread only.
class FormLineField final : public QLineEdit {
public:
    explicit FormLineField(const QString& prompt, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
