/*
 * Measures how long the event loop stays busy between two waits and charges that time to the
 * latest user input. enter() and leave() bracket an event and Scope brackets named work, so open
 * frames form a stack and the calls must nest. Finished top-level frames add up to a block, which
 * loopWaits() closes and closeBlock() adds to the open interaction. An ended interaction is logged
 * where it matters and kept for the summary written on destruction.
 */
#include "core/frame_probe.h"

#include <QEvent>
#include <QFile>
#include <QMetaEnum>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

constexpr qint64 msNs = 1000000;
// Blocks starting later than this after an input no longer count as its effect.
constexpr qint64 interactionNs = 2000 * msNs;
constexpr qint64 backgroundWindowNs = 1000 * msNs;
constexpr qint64 backgroundLogNs = 4 * msNs;
// A child is named in a block's account when it took this share of its parent.
constexpr qint64 heaviestShare = 3;

const char* kindWord(FrameProbe::Kind kind)
{
    switch (kind) {
    case FrameProbe::Kind::click:
        return "click";
    case FrameProbe::Kind::scroll:
        return "scroll";
    case FrameProbe::Kind::type:
        return "type";
    case FrameProbe::Kind::save:
        return "save";
    case FrameProbe::Kind::background:
        break;
    }
    return "background";
}

QString ms(qint64 ns) { return QString::number(double(ns) / msNs, 'f', 1) + QStringLiteral(" ms"); }

std::optional<FrameProbe::Kind> inputKind(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
        return FrameProbe::Kind::click;
    case QEvent::Wheel:
        return FrameProbe::Kind::scroll;
    case QEvent::KeyPress:
        return FrameProbe::Kind::type;
    default:
        return std::nullopt;
    }
}

bool paints(QEvent::Type type)
{
    return type == QEvent::UpdateRequest || type == QEvent::Paint || type == QEvent::Expose;
}

// Sorts its own copy. Four values at 50 percent give index 2, and 100 percent is capped at the
// last index. The list must not be empty.
qint64 percentile(QList<qint64> values, int percent)
{
    std::sort(values.begin(), values.end());
    return values.at(std::min<qsizetype>(values.size() - 1, values.size() * percent / 100));
}

} // namespace

FrameProbe::FrameProbe(Sink sink, Clock clock)
    : m_sink(std::move(sink))
    , m_clock(std::move(clock))
    , m_origin(m_clock())
{
}

FrameProbe::~FrameProbe()
{
    // Cleared first, so a Scope that outlives the probe does not call into it. The steps below
    // then feed each other: the last block goes into the interaction, and that into the summary.
    if (s_active == this)
        s_active = nullptr;
    closeBlock(m_block);
    endInteraction();
    m_sink(summary());
}

std::unique_ptr<FrameProbe> FrameProbe::fromEnvironment()
{
    const QString setting = qEnvironmentVariable("QUILLMORE_FRAME_PROBE");
    if (setting.isEmpty() || setting == u"0")
        return nullptr;
    Sink sink = [](const QString& line) { std::fprintf(stderr, "%s\n", qPrintable(line)); };
    // Any value but "0" and "1" is a file to append to; if it can't be opened, the lines still go
    // to stderr.
    if (setting != u"1") {
        auto file = std::make_shared<QFile>(setting);
        if (file->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
            // The file is shared because a std::function must be copyable. Flushing each line
            // keeps it on record if the program dies later.
            sink = [file](const QString& line) {
                file->write(line.toUtf8() + '\n');
                file->flush();
            };
        }
    }
    // A steady clock, so changes of the system time can't distort a span.
    auto probe = std::make_unique<FrameProbe>(std::move(sink), [] {
        return qint64(
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
                .count());
    });
    setActive(probe.get());
    return probe;
}

QString FrameProbe::describe(const QObject* receiver, const QEvent* event)
{
    QString what = QLatin1String(receiver->metaObject()->className());
    const QString name = receiver->objectName();
    if (!name.isEmpty())
        what += u'(' + name + u')';
    // A timer is known by what owns it.
    if (qobject_cast<const QTimer*>(receiver) && receiver->parent())
        what += QStringLiteral(" of ") + QLatin1String(receiver->parent()->metaObject()->className());
    // Has no name for event types registered at run time; those are shown as numbers.
    const char* type = QMetaEnum::fromType<QEvent::Type>().valueToKey(event->type());
    what += u' ' + (type ? QLatin1String(type) : QString::number(int(event->type())));
    return what;
}

void FrameProbe::push(QString what, bool paintsNow, bool save)
{
    // The clock is read after the caller built `what`, so composing the text is not counted in
    // this frame.
    m_frames.append(Frame{.start = m_clock(), .what = std::move(what), .paints = paintsNow, .save = save});
}

void FrameProbe::enter(const QObject* receiver, const QEvent* event)
{
    // Frames that span a nested loop don't count as parents, so events inside a dialog's loop are
    // top-level too. Input starts an interaction only at this level, not again when an event is
    // passed on.
    const bool top = m_frames.isEmpty() || m_frames.constLast().spansLoop;
    if (top) {
        if (const std::optional<Kind> kind = inputKind(event->type()))
            startInteraction(*kind, m_clock());
    }
    push(describe(receiver, event), top && paints(event->type()), false);
}

void FrameProbe::leave()
{
    // The probe may have become active in the middle of an event, whose end then has no frame.
    if (m_frames.isEmpty())
        return;
    Frame frame = m_frames.takeLast();
    // Its time would include the waits of the nested loop.
    if (frame.spansLoop)
        return;
    const qint64 end = m_clock();
    const qint64 ns = end - frame.start;
    QList<Link> links{{frame.what, ns}};
    // A child of 5 ms in a frame of 12 ms is named, since 15 >= 12; one of 3 ms is not. The child
    // brings its own chain along, so the account follows the heaviest path down.
    if (frame.heaviestNs * heaviestShare >= ns)
        links += frame.heaviest;
    if (frame.save)
        m_block.save = links;
    const bool top = m_frames.isEmpty() || m_frames.constLast().spansLoop;
    if (!top) {
        Frame& parent = m_frames.last();
        if (ns > parent.heaviestNs) {
            parent.heaviestNs = ns;
            parent.heaviest = std::move(links);
        }
        return;
    }
    // The block runs from the start of its first top-level frame to the end of its last, including
    // the gaps between them.
    if (m_block.start < 0)
        m_block.start = frame.start;
    m_block.end = end;
    m_block.paints = m_block.paints || frame.paints;
    if (ns > m_block.heaviestNs) {
        m_block.heaviestNs = ns;
        m_block.heaviest = std::move(links);
    }
}

void FrameProbe::loopWaits()
{
    // Frames still open at a wait are running a nested event loop. They are marked so that leave()
    // skips them and later events start a new block.
    for (Frame& frame : m_frames)
        frame.spansLoop = true;
    closeBlock(m_block);
    m_block = Block{};
}

void FrameProbe::startInteraction(Kind kind, qint64 now)
{
    endInteraction();
    m_interaction = Interaction{.kind = kind, .start = now};
}

void FrameProbe::endInteraction()
{
    if (!m_interaction)
        return;
    // Short background work is left out of the log but still counts in the summary.
    if (m_interaction->kind != Kind::background || m_interaction->longest >= backgroundLogNs)
        log(*m_interaction);
    m_longest[int(m_interaction->kind)].append(m_interaction->longest);
    if (m_interaction->paintedAfter)
        m_painted[int(m_interaction->kind)].append(*m_interaction->paintedAfter);
    m_interaction.reset();
}

void FrameProbe::closeBlock(const Block& block)
{
    // No top-level frame ended since the last wait.
    if (block.start < 0)
        return;
    const qint64 span = block.end - block.start;
    // A save is logged with its whole block as an interaction of its own; the block is charged to
    // the open interaction as well.
    if (block.save) {
        Interaction save{
            .kind = Kind::save, .start = block.start, .longest = span, .what = *block.save, .blocks = 1, .busy = span};
        log(save);
        m_longest[int(Kind::save)].append(span);
    }
    // After a click at 10.0 s, a block starting at 11.9 s still belongs to it, and one at 12.1 s
    // is background. A block that began before its input gives a negative difference and stays
    // with it.
    if (m_interaction && block.start - m_interaction->start > interactionNs)
        endInteraction();
    if (!m_interaction)
        m_interaction = Interaction{.kind = Kind::background, .start = block.start};
    Interaction& now = *m_interaction;
    // Background work is cut into windows, so a long idle stretch gives several entries rather
    // than one.
    if (now.kind == Kind::background && block.start - now.start > backgroundWindowNs) {
        endInteraction();
        m_interaction = Interaction{.kind = Kind::background, .start = block.start};
    }
    // Taken afresh, because the interaction may just have been replaced.
    Interaction& open = *m_interaction;
    ++open.blocks;
    open.busy += span;
    if (span > open.longest) {
        open.longest = span;
        open.what = block.heaviest;
    }
    // Only the first painting block counts, measured from the input to the block's end.
    if (block.paints && !open.paintedAfter && open.kind != Kind::background)
        open.paintedAfter = block.end - open.start;
}

QString FrameProbe::chain(const QList<Link>& links)
{
    QStringList parts;
    for (const Link& link : links)
        parts.append(link.what + u' ' + ms(link.ns));
    return parts.join(QStringLiteral(" > "));
}

void FrameProbe::log(const Interaction& interaction)
{
    // Times are seconds since the probe was made.
    QString line = QStringLiteral("frame probe: ") + QLatin1String(kindWord(interaction.kind)) + QStringLiteral(" at ")
        + QString::number(double(interaction.start - m_origin) / 1e9, 'f', 3) + QStringLiteral(" s: longest block ")
        + ms(interaction.longest);
    if (!interaction.what.isEmpty())
        line += QStringLiteral(" (") + chain(interaction.what) + u')';
    if (interaction.paintedAfter)
        line += QStringLiteral("; painted after ") + ms(*interaction.paintedAfter);
    line += QStringLiteral("; ") + QString::number(interaction.blocks) + QStringLiteral(" blocks, busy ")
        + ms(interaction.busy);
    m_sink(line);
}

QString FrameProbe::summary() const
{
    QStringList kinds;
    // The numeric values of Kind index both arrays, so a new kind needs this bound and kindWord()
    // to follow.
    for (int k = 0; k < 5; ++k) {
        const QList<qint64>& longest = m_longest[k];
        if (longest.isEmpty())
            continue;
        QString text = QLatin1String(kindWord(Kind(k))) + u' ' + QString::number(longest.size())
            + QStringLiteral(": longest block median ") + ms(percentile(longest, 50)) + QStringLiteral(", 90th ")
            + ms(percentile(longest, 90)) + QStringLiteral(", largest ") + ms(percentile(longest, 100));
        if (!m_painted[k].isEmpty())
            text += QStringLiteral(", painted after median ") + ms(percentile(m_painted[k], 50));
        kinds.append(text);
    }
    return QStringLiteral("frame probe summary: ")
        + (kinds.isEmpty() ? QStringLiteral("nothing ran") : kinds.join(QStringLiteral("; ")));
}

FrameProbe::Scope::Scope(const char* what, Kind kind)
    : m_probe(FrameProbe::active())
{
    // Without an active probe the scope does nothing.
    if (m_probe)
        m_probe->push(QLatin1String(what), false, kind == Kind::save);
}

FrameProbe::Scope::~Scope()
{
    // The probe may have ended or been replaced since; its frame must then not be popped from
    // another one.
    if (m_probe && m_probe == FrameProbe::active())
        m_probe->leave();
}
