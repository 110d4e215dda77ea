#pragma once

#include <QObject>

#include <array>

class Defaults;

// The user's text-size level: one of four scales that every nominal font size
// of the application is multiplied by. Read once from the settings key
// "textSize" and written back on every assignment.
//
// GUI thread only.
class TextSize : public QObject {
    Q_OBJECT
public:
    struct Level {
        const char* name; // the settings screen's label
        double scale;
    };
    static constexpr std::array<Level, 4> levels{{{"small", 0.86}, {"default", 0.93}, {"large", 1.0}, {"larger", 1.1}}};
    static constexpr int defaultIndex = 1;

    // Reads "textSize": a whole number clamped to 0...3; anything else gives 1.
    explicit TextSize(Defaults& defaults, QObject* parent = nullptr);

    // The application's level, made on first use from Defaults::shared().
    static TextSize& shared();

    int index() const { return m_index; }
    // Callers pass 0...3. The value is stored even when unchanged; observers
    // hear only of a change.
    void setIndex(int level);

Q_SIGNALS:
    void indexChanged(int index);

private:
    Defaults& m_defaults;
    int m_index = defaultIndex;
};

// The point size to draw a nominal size at, for the given level: scaled, never
// below min(10.5, size), rounded to the nearest half point (halves away from zero).
double scaleFontSize(double size, int level);

// The same at the shared level.
double scaleFontSize(double size);
