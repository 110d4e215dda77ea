#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

#include <optional>

class QPainter;

// The frame of every chat entry, as painted rows: a fixed-width name column,
// the entry's content, and its age on the right. The caller lays out and
// paints the content between contentLeft() and contentRight(); these helpers
// know nothing of messages. GUI thread (fonts follow the text size).
struct ChatRowLook {
    QString login; // hashed for the name colour
    QString name; // shown
    bool quiet = false;
    bool mine = false;
    QString when; // already formatted
    double column = 96; // the name column at the default text size
    std::optional<QColor> tint;
    bool ai = false; // written by an agent program on this computer
    double trailing = 0; // the width of the trailing view before the age; 0 without one

    // The name colour: the tint, off-white for the user's own rows, one of
    // five colours by the login for others, dark grey for quiet rows.
    QColor nameColour() const;
    double nameWidth() const;
    double contentLeft() const;
    double contentRight(double width) const;
    // Where the trailing view starts, 8 points before the age.
    double trailingLeft(double width) const;

    // Whom the AI mark after the name credits: the name + ", on this
    // computer" for an agent's row, "Copilot" for the hosted reviewer's
    // logins; none for everyone else.
    std::optional<QString> aiBy() const;
    // Where the AI mark stands in `row`, when there is one; its hover tip is
    // "Written by " + aiBy().
    std::optional<QRectF> aiMarkRect(const QRectF& row, double firstBaseline) const;

    // Paints the name (and its AI mark) on the first line's baseline and the
    // age on the right of `row` (the row without its 5-point padding).
    void paint(QPainter& painter, const QRectF& row, double firstBaseline) const;

    static constexpr double padding = 5;
    static constexpr double nameGap = 12;
    static constexpr double whenGap = 16;
    static constexpr double trailingGap = 8;
    static constexpr double markGap = 5;
};

// The colour a login's name takes: the sum of its Unicode scalar values
// modulo 5 picks one of the palette's five.
QColor loginColour(const QString& login);

QFont chatNameFont();
QFont chatMarkFont();
QFont chatWhenFont();
