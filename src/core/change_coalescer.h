#pragma once

#include <QFlags>
#include <QObject>
#include <QPointer>

#include <type_traits>

// One change signal per state object. The owner notes a flag for each part
// that changed; every note within one turn of the event loop comes out as one
// `changed(flags)` after the turn, with all the flags noted. Views listen to
// `changed` (through the kit's `bind`) and redraw once for a burst of writes.
// A bulk load holds a `Quiet` for as long as it runs, across awaits too: its
// notes wait until the last `Quiet` ends and then come out as one `changed`.
// A coalescer destroyed with an emit pending emits nothing. GUI thread only.
class ChangeCoalescer : public QObject {
    Q_OBJECT
public:
    using Flags = quint32;

    // Holds the coalescer's notes back while it lives. Nested holds end
    // together with the outermost one. Outliving the coalescer is harmless.
    class Quiet {
    public:
        explicit Quiet(ChangeCoalescer& coalescer);
        Quiet(Quiet&& other) noexcept;
        Quiet(const Quiet&) = delete;
        Quiet& operator=(const Quiet&) = delete;
        Quiet& operator=(Quiet&&) = delete;
        ~Quiet();

    private:
        QPointer<ChangeCoalescer> m_coalescer;
    };

    explicit ChangeCoalescer(QObject* parent = nullptr);

    void note(Flags flags);
    template <class Enum>
    requires std::is_enum_v<Enum>
    void note(Enum flag) { note(Flags(flag)); }
    template <class Enum>
    void note(QFlags<Enum> flags)
    {
        note(Flags(flags.toInt()));
    }

    [[nodiscard]] Quiet quiet() { return Quiet(*this); }

    // What was noted and not yet emitted.
    Flags pending() const { return m_pending; }

    static constexpr Flags flagsOf(Flags flags) { return flags; }
    template <class Enum>
    requires std::is_enum_v<Enum>
    static constexpr Flags flagsOf(Enum flag) { return Flags(flag); }
    template <class Enum>
    static constexpr Flags flagsOf(QFlags<Enum> flags)
    {
        return Flags(flags.toInt());
    }

Q_SIGNALS:
    void changed(ChangeCoalescer::Flags flags);

private:
    void schedule();
    void flush();

    Flags m_pending = 0;
    int m_quiet = 0;
    bool m_due = false;
};
