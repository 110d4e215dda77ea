#pragma once

// A closed range of 1-based line numbers; lower ≤ upper. One line n is n…n.
struct LineSpan {
    int lower = 1;
    int upper = 1;

    bool contains(int line) const { return lower <= line && line <= upper; }
    friend bool operator==(const LineSpan&, const LineSpan&) = default;
};
