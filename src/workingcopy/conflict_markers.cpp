/*
 * Takes a conflicted text apart and puts it together again. parse walks the lines with a small
 * state machine, gathering plain lines in one run and each conflict's two sides in another value;
 * resolvedText later asks each conflict for its chosen lines and joins everything. The counts on
 * ConflictFile read the same parts.
 */
#include "workingcopy/conflict_markers.h"

#include <utility>

namespace {

enum class Section { outside, branch, ancestor, base };

// The line as a marker is tested: without one trailing carriage return.
QStringView markerView(const QString& line)
{
    QStringView view(line);
    if (view.endsWith(u'\r'))
        view.chop(1);
    return view;
}

// Either exactly seven signs or seven and a space, so a longer row of equals signs in the text,
// such as a heading's underline, stays content.
bool isSeparator(QStringView line) { return line == u"=======" || line.startsWith(u"======= "); }

} // namespace

std::optional<QStringList> Conflict::chosenLines() const
{
    if (!pick)
        return std::nullopt;
    switch (*pick) {
    case ConflictPick::branch:
        return branch;
    case ConflictPick::base:
        return base;
    case ConflictPick::branchThenBase:
        return branch + base;
    case ConflictPick::baseThenBranch:
        return base + branch;
    }
    return std::nullopt;
}

std::optional<QList<ConflictPart>> ConflictPart::parse(const QString& text)
{
    QList<ConflictPart> parts;
    QStringList run;
    Conflict current;
    Section section = Section::outside;
    qint64 closed = 0;
    for (QString& line : text.split(u'\n')) {
        // Only a view of the line's text, so it must not be read once the line has been moved into
        // a list.
        const QStringView marker = markerView(line);
        switch (section) {
        case Section::outside:
            if (marker.startsWith(u"<<<<<<<")) {
                // Taking the run out here leaves it empty for the lines after the conflict; with
                // the emptiness test, this keeps empty runs out of the parts.
                if (!run.isEmpty())
                    parts.append(ConflictPart{std::exchange(run, {})});
                section = Section::branch;
            } else {
                run.append(std::move(line));
            }
            break;
        case Section::branch:
            if (marker.startsWith(u"|||||||"))
                section = Section::ancestor;
            else if (isSeparator(marker))
                section = Section::base;
            else
                current.branch.append(std::move(line));
            break;
        case Section::ancestor:
            if (isSeparator(marker))
                section = Section::base;
            break;
        case Section::base:
            if (marker.startsWith(u">>>>>>>")) {
                current.id = closed++;
                // The exchange also resets the conflict, so the next one starts without lines or a
                // pick.
                parts.append(ConflictPart{std::exchange(current, {})});
                section = Section::outside;
            } else {
                current.base.append(std::move(line));
            }
            break;
        }
    }
    // An unclosed conflict gives none even when complete ones came before it, since its lines are
    // in no part and would be lost on writing back.
    if (section != Section::outside || closed == 0)
        return std::nullopt;
    if (!run.isEmpty())
        parts.append(ConflictPart{std::move(run)});
    return parts;
}

std::optional<QString> ConflictPart::resolvedText(const QList<ConflictPart>& parts)
{
    QStringList lines;
    for (const ConflictPart& part : parts) {
        if (const QStringList* plain = part.lines()) {
            lines += *plain;
        } else {
            const std::optional<QStringList> chosen = part.conflict()->chosenLines();
            // One unpicked conflict is enough to give no text at all, so a half-resolved file
            // can't be built.
            if (!chosen)
                return std::nullopt;
            lines += *chosen;
        }
    }
    return lines.join(u'\n');
}

QList<Conflict> ConflictFile::conflicts() const
{
    QList<Conflict> found;
    if (parts) {
        for (const ConflictPart& part : *parts)
            if (const Conflict* conflict = part.conflict())
                found.append(*conflict);
    }
    return found;
}

qint64 ConflictFile::pickedCount() const
{
    // A file without parts is a single decision, whatever its size.
    if (!parts)
        return whole ? 1 : 0;
    qint64 picked = 0;
    for (const ConflictPart& part : *parts)
        if (const Conflict* conflict = part.conflict(); conflict && conflict->pick)
            ++picked;
    return picked;
}
