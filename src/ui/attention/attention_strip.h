#pragma once

#include <QList>
#include <QWidget>

#include <optional>

class Attention;
class AttentionRow;
class Opener;
class Overlays;
class QVBoxLayout;

// Above the inbox's rows: the repositories that need attention (failing
// default branches, open Dependabot alerts), one line per problem, for one
// repository (`only`) or all of them. A line opens its panel under itself as
// the window's dropdown. With two lines or more a header sums them up and the
// lines stay folded until it is clicked. Nothing shows, and no room is taken,
// without an entry to show. Follows Attention::attention; `open` lives as
// long as the strip.
//
// GUI thread only; the state objects outlive it.
class AttentionStrip : public QWidget {
    Q_OBJECT
public:
    AttentionStrip(Attention& attention, Overlays& overlays, Opener& opener, std::optional<QString> only,
        QWidget* parent = nullptr);

    bool isOpen() const { return m_open; }
    void toggleOpen();

    // For tests: the header (none with fewer than two lines) and the lines
    // that show, in order.
    AttentionRow* header() const { return m_header; }
    const QList<AttentionRow*>& lines() const { return m_lines; }

private:
    void rebuild();

    Attention& m_attention;
    Overlays& m_overlays;
    Opener& m_opener;
    const std::optional<QString> m_only;
    bool m_open = false;
    QVBoxLayout* m_layout;
    AttentionRow* m_header = nullptr;
    QList<AttentionRow*> m_lines;
};
