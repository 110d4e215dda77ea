#pragma once

#include <QWidget>

// A plain holder with the rule colour's 1-point line along its bottom edge
// while ruled: rows of a list that separate themselves from the next one.
// GUI thread only.
class RuledBox final : public QWidget {
    Q_OBJECT
public:
    explicit RuledBox(bool ruled = false, QWidget* parent = nullptr);

    void setRuled(bool ruled);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_ruled;
};
