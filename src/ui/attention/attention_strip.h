#pragma once

#include "ui/attention/attention_panel.h"

#include <QList>
#include <QWidget>

#include <optional>

class AttentionRow;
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
    AttentionStrip(const AttentionViews& views, std::optional<QString> only, QWidget* parent = nullptr);

    bool isOpen() const { return m_open; }
    void toggleOpen();

    // For tests: the header (none with fewer than two lines) and the lines
    // that show, in order.
    AttentionRow* header() const { return m_header; }
    const QList<AttentionRow*>& lines() const { return m_lines; }

private:
    // The rows again. A panel the person has open keeps what it showed when
    // it opened: nothing moves under the pointer, and the new line of the
    // same id closes it again.
    void rebuild();

    const AttentionViews m_views;
    const std::optional<QString> m_only;
    bool m_open = false;
    QVBoxLayout* m_layout;
    AttentionRow* m_header = nullptr;
    QList<AttentionRow*> m_lines;
};
