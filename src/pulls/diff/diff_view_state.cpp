/*
 * Holds the rules for folding files, showing a comment and stepping through files or threads. Each
 * step changes the state at once and returns a scroll target for the view to carry out. Fold state
 * is kept as a difference from a computed default, so the model and the presentation flag must be
 * passed to each question about it. Files and threads share one cursor, so switching between the
 * two kinds of navigation continues from the last target.
 */
#include "pulls/diff/diff_view_state.h"

#include "pulls/diff/diff_anchor.h"

#include <algorithm>

namespace {

constexpr qsizetype longFileRows = 400;

bool foldedByDefault(const DiffFileBlock& block, const DiffViewModel& model, bool rowsFirst)
{
    // Exactly 400 rows still start unfolded; 401 start folded.
    return (rowsFirst && model.severalFiles) || isGeneratedFile(block.path) || block.rows.size() > longFileRows;
}

} // namespace

bool DiffViewState::isFolded(const DiffFileBlock& block, const DiffViewModel& model, bool rowsFirst) const
{
    if (block.path.isEmpty())
        return false;
    // The inequality acts as an exclusive or: a path in toggled reverses the default. If the
    // default itself changes, for example with rowsFirst, the same entry gives the opposite
    // result.
    return foldedByDefault(block, model, rowsFirst) != toggled.contains(block.path);
}

void DiffViewState::toggleFold(const QString& path)
{
    // remove returns false when the path was not in the set, and then the path is inserted.
    if (!toggled.remove(path))
        toggled.insert(path);
}

void DiffViewState::unfold(const DiffFileBlock& block, const DiffViewModel& model, bool rowsFirst)
{
    // Toggling without this check would fold a file that is already open.
    if (isFolded(block, model, rowsFirst))
        toggleFold(block.path);
}

void DiffViewState::endFlash(const QString& anchor)
{
    if (flashed == anchor)
        flashed.reset();
}

QString fileScrollId(const QString& path) { return QStringLiteral("file:") + path; }

QString lineScrollId(const QString& anchor) { return QStringLiteral("line:") + anchor; }

QString hunkScrollId(const QString& path, int rowIndex)
{
    return QStringLiteral("hunk:") + path + u'#' + QString::number(rowIndex);
}

bool isViewed(const QMap<QString, QString>& viewed, const QString& path)
{
    // A path missing from the map yields an empty string and so counts as not viewed.
    return viewed.value(path) == QLatin1String("VIEWED");
}

int viewedFileCount(const QList<DiffFileBlock>& blocks, const QMap<QString, QString>& viewed)
{
    return int(std::count_if(blocks.begin(), blocks.end(),
        [&](const DiffFileBlock& b) { return !b.path.isEmpty() && isViewed(viewed, b.path); }));
}

DiffScroll focusComment(
    DiffViewState& state, const DiffViewModel& model, bool rowsFirst, const GHReviewComment& comment)
{
    DiffScroll scroll{comment.path, std::nullopt};
    const DiffFileBlock* block = model.block(comment.path);
    if (!block)
        return scroll;
    // The file is unfolded even when the comment's row turns out not to be in the diff; the scroll
    // then goes to the file alone.
    state.unfold(*block, model, rowsFirst);
    const QString anchor = commentAnchor(comment);
    if (model.rowAnchors[block->id].contains(anchor)) {
        scroll.anchor = anchor;
        state.flash(anchor);
    }
    return scroll;
}

namespace {

struct Stop {
    int position = 0;
    int block = 0;
    QString anchor; // empty for a file stop
};

// Forward: the first stop past the cursor, else the first (wrapped);
// backward: the last stop before it, else the last.
std::pair<const Stop*, bool> pick(const QList<Stop>& stops, int cursor, bool forward)
{
    // The list must be in ascending position order and must not be empty, since wrapping takes its
    // first or last element. Comparisons are strict, so the stop under the cursor is not chosen
    // again unless wrapping leads back to it. With stops 0, 4 and 9 and the cursor at 4, forward
    // gives 9 and backward gives 0. From the initial cursor of -1, forward finds 0 and backward
    // wraps to 9.
    if (forward) {
        auto it = std::find_if(stops.begin(), stops.end(), [cursor](const Stop& s) { return s.position > cursor; });
        return it == stops.end() ? std::pair{&stops.first(), true} : std::pair{&*it, false};
    }
    auto it = std::find_if(stops.rbegin(), stops.rend(), [cursor](const Stop& s) { return s.position < cursor; });
    return it == stops.rend() ? std::pair{&stops.last(), true} : std::pair{&*it, false};
}

} // namespace

DiffNavStep followNav(DiffViewState& state, const DiffViewModel& model, bool rowsFirst, DiffNav::Kind kind)
{
    const bool threads = kind == DiffNav::Kind::nextThread || kind == DiffNav::Kind::previousThread;
    const bool forward = kind == DiffNav::Kind::nextThread || kind == DiffNav::Kind::nextFile;

    QList<Stop> stops;
    for (const DiffFileBlock& block : model.blocks) {
        const int filePosition = model.filePositions[block.id];
        if (filePosition < 0)
            continue;
        if (!threads) {
            stops.append(Stop{filePosition, block.id, {}});
            continue;
        }
        const QStringList& anchors = model.rowAnchors[block.id];
        for (int row = 0; row < anchors.size(); ++row) {
            // The extra 1 skips the file's own position: row index 2 of a file at position 4 is
            // stop 7. Several open comments on one row make a single stop.
            if (!anchors[row].isEmpty() && model.openAnchors.contains(anchors[row]))
                stops.append(Stop{filePosition + 1 + row, block.id, anchors[row]});
        }
    }

    // pick needs at least one stop, so the empty case has to leave here.
    if (stops.isEmpty()) {
        if (threads)
            return DiffNavStep{std::nullopt, QStringLiteral("No unresolved threads")};
        return {};
    }

    // stop points into stops, which must not change while it is used.
    const auto [stop, wrapped] = pick(stops, state.cursor, forward);
    const DiffFileBlock& block = model.blocks[stop->block];
    state.cursor = stop->position;
    if (!threads) {
        // Outside the compact presentation a file step leaves a folded file folded, and a
        // generated file stays folded in both.
        if (rowsFirst && !isGeneratedFile(block.path))
            state.unfold(block, model, rowsFirst);
        return DiffNavStep{DiffScroll{block.path, std::nullopt}, std::nullopt};
    }
    state.unfold(block, model, rowsFirst);
    state.flash(stop->anchor);
    std::optional<QString> toast;
    if (wrapped)
        toast = forward ? QStringLiteral("Back to the first thread") : QStringLiteral("Back to the last thread");
    return DiffNavStep{DiffScroll{block.path, stop->anchor}, toast};
}
