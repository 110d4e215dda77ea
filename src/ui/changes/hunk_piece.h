#pragma once

#include "ui/changes/hunk_diff.h"
#include "ui/kit/type_scale.h"

#include <QColor>
#include <QString>

#include <functional>
#include <memory>

// One thing a diff pane shows in its scrolling column, top to bottom.
struct HunkPiece {
    enum class Kind { message, command, file, card };
    Kind kind = Kind::message;
    double gap = 0; // space above
    double below = 0; // space below, within the piece

    // message: wrapping text, after its speaker's name when it has one;
    // command: "$" and the text on one line.
    QString text;
    QString speaker;
    double size = TypeScale::body.size;
    QColor colour;

    // file: a change's header line with an optional button at the right.
    QString letter;
    QString path;
    QString side;
    QString button;
    std::function<void()> onButton;

    // card
    std::shared_ptr<const HunkDiff> card;

    static HunkPiece message(const QString& text, double size, const QColor& colour, double gap, double below = 0);
    static HunkPiece command(const QString& command, double gap);
    // A message said by an agent: its name, then the text wrapping beside it.
    static HunkPiece spoken(
        const QString& speaker, const QString& text, double size, const QColor& colour, double gap, double below = 0);
    static HunkPiece file(const QString& letter, const QString& path, const QString& side, const QString& button,
        std::function<void()> onButton, double gap);
    static HunkPiece hunks(HunkDiff card, double gap);
};

// Where a message's text starts: after its speaker's name.
double hunkSpeakerIndent(const HunkPiece& piece);
