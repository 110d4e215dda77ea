#pragma once

#include "pulls/writes/reviewer_choice.h"

#include <QAbstractButton>
#include <QWidget>

class KitLabel;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;

// One person of the reviewer picker: the tick box, the avatar (or the mark of
// a team or the hosted reviewer), the name and the status word. The whole row
// ticks and unticks. GUI thread only.
class ReviewerRow : public QAbstractButton {
    Q_OBJECT
public:
    ReviewerRow(const ReviewerChoice::Person& person, bool picked, double rowHeight, QWidget* parent = nullptr);

    const ReviewerChoice::Person& person() const { return m_person; }
    bool picked() const { return m_picked; }
    // The status word's colour: green for "approved", red for "changes requested".
    static QColor noteColour(const QString& note);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ReviewerChoice::Person m_person;
    bool m_picked;
    double m_rowHeight;
};

// The reviewer card's content: a search field over a list of tickable people,
// one to seven rows high (more scroll), saying "Loading people…" or
// "Nobody matches." when it shows nobody. GUI thread only.
class ReviewerPicker : public QWidget {
    Q_OBJECT
public:
    ReviewerPicker(ReviewerChoice& choice, double rowHeight = 28, QWidget* parent = nullptr);

    QLineEdit* searchField() const { return m_search; }
    QList<ReviewerRow*> rows() const;
    // The text over an empty list, empty while someone is shown.
    QString emptyText() const;
    int listHeight() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rebuild();

    ReviewerChoice& m_choice;
    double m_rowHeight;
    QLineEdit* m_search = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_list = nullptr;
    KitLabel* m_empty = nullptr;
    bool m_focusAsked = false;
};
