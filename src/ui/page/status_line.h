#pragma once

#include "pulls/merge_gate.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

class QVBoxLayout;

// The line between the page's scroll area and its reply box, first match
// winning: why the pull request left the merge queue (then nothing else),
// its blockers one per row, the hint why it cannot merge, or nothing.
// GUI thread only.
class StatusLine : public QWidget {
    Q_OBJECT
public:
    struct Content {
        std::optional<QString> leftQueue; // the reason it left the merge queue
        QList<MergeGate::Blocker> blockers;
        std::optional<QString> hint; // why it cannot merge now
        bool merged = false; // the hint is drawn green
    };

    explicit StatusLine(QWidget* parent = nullptr);

    void show(const Content& content);

    // The texts shown, top to bottom, for tests.
    QStringList shownTexts() const { return m_texts; }

private:
    QVBoxLayout* m_column;
    QStringList m_texts;
};
