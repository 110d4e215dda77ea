#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QEvent;
class QObject;

// Times the GUI thread's work while a person uses the window, to find what
// makes a frame late. Off unless the environment variable
// QUILLMORE_FRAME_PROBE is set: "1" logs to standard error, any other value
// names a file the log is appended to.
//
// A block is the work of one turn of the event loop: the events it delivered,
// from the first one's start to the last one's end. An interaction starts with
// a click, a wheel step or a key press delivered to a window, and lasts until
// the next one or two seconds. Its log line gives the longest block in it and
// what ran there: the event that took longest, and inside it the event or
// named work that took most of that, down to where the time went; then the
// time from the input to the end of the first block that painted. A named save
// (Scope) is logged with the block it ran in. Blocks outside interactions are
// logged a second at a time when one reached 4 ms. When the probe ends it
// logs, per kind, the median and the largest of those longest blocks.
//
// GUI thread only.
class FrameProbe {
public:
    enum class Kind { click, scroll, type, save, background };
    // Steady time in nanoseconds.
    using Clock = std::function<qint64()>;
    // Takes one line of the log, without a line break.
    using Sink = std::function<void(const QString&)>;

    FrameProbe(Sink sink, Clock clock);
    // Logs the open interaction and the summary.
    ~FrameProbe();
    FrameProbe(const FrameProbe&) = delete;
    FrameProbe& operator=(const FrameProbe&) = delete;

    // The probe the environment asks for, made active; none when it asks for none.
    static std::unique_ptr<FrameProbe> fromEnvironment();
    // The probe that hears the hooks and scopes; none while the probe is off.
    static FrameProbe* active() { return s_active; }
    static void setActive(FrameProbe* probe) { s_active = probe; }

    // Around every delivery of an event on the GUI thread.
    void enter(const QObject* receiver, const QEvent* event);
    void leave();
    // The event loop is about to wait: the turn's block has ended.
    void loopWaits();

    // Names the work that runs until it ends, in the log's account of a
    // block; a save also gets a log line of its own. Costs one test while the
    // probe is off.
    class Scope {
    public:
        explicit Scope(const char* what, Kind kind = Kind::background);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        FrameProbe* m_probe;
    };

    // Per kind seen: how many, and the median and largest of their longest blocks.
    QString summary() const;

private:
    // One event or named work, as the log names it.
    struct Link {
        QString what;
        qint64 ns = 0;
    };
    struct Frame {
        qint64 start = 0;
        QString what;
        bool paints = false;
        bool save = false;
        bool spansLoop = false; // a nested event loop waited inside it: its time is no work
        QList<Link> heaviest; // the heaviest child and its own heaviest, down
        qint64 heaviestNs = 0;
    };
    struct Block {
        qint64 start = -1;
        qint64 end = 0;
        bool paints = false;
        QList<Link> heaviest;
        qint64 heaviestNs = 0;
        std::optional<QList<Link>> save;
    };
    struct Interaction {
        Kind kind = Kind::background;
        qint64 start = 0;
        qint64 longest = 0;
        QList<Link> what;
        std::optional<qint64> paintedAfter;
        int blocks = 0;
        qint64 busy = 0;
    };

    void push(QString what, bool paints, bool save);
    void startInteraction(Kind kind, qint64 now);
    void endInteraction();
    void closeBlock(const Block& block);
    void log(const Interaction& interaction);
    static QString chain(const QList<Link>& links);
    static QString describe(const QObject* receiver, const QEvent* event);

    static inline FrameProbe* s_active = nullptr;

    Sink m_sink;
    Clock m_clock;
    qint64 m_origin = 0;
    QList<Frame> m_frames;
    Block m_block;
    std::optional<Interaction> m_interaction;
    QList<qint64> m_longest[5];
    QList<qint64> m_painted[5];
};
