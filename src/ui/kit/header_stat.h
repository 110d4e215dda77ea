#pragma once

#include <QColor>
#include <QWidget>

#include <optional>

class KitLabel;
class Spinner;
class TipHover;

// One statistic of a header strip: a label and a value, with an optional dot
// or spinner before the value. The bare form, which a screen sets on a group
// of stats, drops the label (it shows as the tip instead) and may show a
// shorter value. GUI thread only.
class HeaderStat : public QWidget {
    Q_OBJECT
public:
    struct Content {
        QString label;
        QString value;
        QColor colour;
        bool dot = false;
        bool spinner = false; // greys the value
        std::optional<QString> bareValue;
        bool on = false; // the label is active
        bool busy = false; // a spinner before the label; the value keeps its colour
    };

    explicit HeaderStat(Content content, QWidget* parent = nullptr);

    void setContent(Content content);
    void setBare(bool bare);

    // The value as shown now; empty when none is drawn.
    QString shownValue() const;
    bool showsLabel() const;
    QString tipText() const;

private:
    void apply();

    Content m_content;
    bool m_bare = false;
    Spinner* m_busy;
    KitLabel* m_label;
    Spinner* m_spinner;
    QWidget* m_dot;
    KitLabel* m_value;
    TipHover* m_tip;
};

// A statistic with the hover tip it carries (none: no tip) and the key or
// host shown in the tip's shortcut place.
struct TippedStat {
    HeaderStat::Content content;
    std::optional<QString> tip;
    std::optional<QString> tipKey;
};
