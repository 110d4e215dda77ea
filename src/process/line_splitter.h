#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QByteArrayList>

#include <optional>

// Cuts a byte stream into lines at line feeds, keeping the unfinished last line
// until its line feed arrives. Lines stay bytes, for their reader to decode;
// the line feed is not part of the line, a carriage return before it is kept.
//
// A plain value with no lock: one reader owns it (an agent run's standard-output
// handler, a command the user typed) and calls it from one thread.
class LineSplitter {
public:
    // The lines completed by this chunk, in order. An empty chunk changes nothing.
    QByteArrayList feed(QByteArrayView chunk);

    // The unfinished tail as a last line, emptying the buffer; nothing when the
    // stream ended with a line feed. Called once the stream has ended, so that a
    // last line written without a line feed is not lost.
    std::optional<QByteArray> finish();

    // The bytes of the unfinished line.
    const QByteArray& buffer() const { return m_buffer; }

private:
    QByteArray m_buffer;
};
