#pragma once

#include "github/diff_line.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

class QVBoxLayout;

// The diff section under a pull request's conversation: "Loading the diff…"
// while the diff loads, nothing after a load that failed, and otherwise the
// diff's files, each with its added and deleted line counts, until the
// painted diff view takes this place. GUI thread only.
class DiffSection : public QWidget {
    Q_OBJECT
public:
    explicit DiffSection(QWidget* parent = nullptr);

    void show(const QList<DiffLine>& diff, const std::optional<QString>& loadError);

    // "loading", "failed" or "files", for tests.
    QString shownState() const { return m_state; }

private:
    QVBoxLayout* m_column;
    QString m_state;
};
