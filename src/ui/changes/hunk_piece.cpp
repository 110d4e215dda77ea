/*
 * Makes the pieces of a diff pane's column, each factory filling in the fields its kind uses and
 * leaving the rest at their defaults, and measures how far a speaker's name pushes a message's
 * text.
 */
#include "ui/changes/hunk_piece.h"

#include "ui/kit/fonts.h"
#include "ui/kit/palette.h"

#include <QFontMetricsF>

namespace {

constexpr double hunkSpeakerGap = 10;

}

double hunkSpeakerIndent(const HunkPiece& piece)
{
    // No speaker means no gap either, so an indent above 0 tells that there is a name to draw; a
    // name 42 wide gives 52.
    if (piece.speaker.isEmpty())
        return 0;
    return QFontMetricsF(monoFont(piece.size)).horizontalAdvance(piece.speaker) + hunkSpeakerGap;
}

HunkPiece HunkPiece::message(const QString& text, double size, const QColor& colour, double gap, double below)
{
    HunkPiece piece;
    piece.kind = Kind::message;
    piece.text = text;
    piece.size = size;
    piece.colour = colour;
    piece.gap = gap;
    piece.below = below;
    return piece;
}

HunkPiece HunkPiece::spoken(
    const QString& speaker, const QString& text, double size, const QColor& colour, double gap, double below)
{
    HunkPiece piece = message(text, size, colour, gap, below);
    // The kind stays message: a non-empty speaker is all that sets a spoken one apart.
    piece.speaker = speaker;
    return piece;
}

HunkPiece HunkPiece::command(const QString& command, double gap)
{
    HunkPiece piece;
    piece.kind = Kind::command;
    piece.text = command;
    piece.size = TypeScale::detail.size;
    piece.colour = Palette::dim;
    piece.gap = gap;
    return piece;
}

HunkPiece HunkPiece::file(const QString& letter, const QString& path, const QString& side, const QString& button,
    std::function<void()> onButton, double gap)
{
    HunkPiece piece;
    piece.kind = Kind::file;
    piece.letter = letter;
    piece.path = path;
    piece.side = side;
    piece.button = button;
    piece.onButton = std::move(onButton);
    piece.size = TypeScale::body.size;
    piece.gap = gap;
    return piece;
}

HunkPiece HunkPiece::hunks(HunkDiff card, double gap)
{
    HunkPiece piece;
    piece.kind = Kind::card;
    // Shared and const, so copies of the piece point to one diff instead of copying its rows.
    piece.card = std::make_shared<const HunkDiff>(std::move(card));
    piece.gap = gap;
    return piece;
}
