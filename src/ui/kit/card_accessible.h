#pragma once

#include <QAccessibleWidget>

// A card as a screen reader sees it: one element that holds what the card
// shows, labelled with the card's title (its accessible name, or else its
// first text); a modal card (the confirmation) is read as a modal dialog.
// The kit's sheet cards are read so by themselves; other widgets that are
// cards are marked with markAsCard before they first show. GUI thread only.
class CardAccessible : public QAccessibleWidget {
public:
    explicit CardAccessible(QWidget* card);

    static void markAsCard(QWidget* card, bool modal);
    static bool isMarked(const QWidget* widget);

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;

private:
    static bool isModal(const QWidget* card);
};
