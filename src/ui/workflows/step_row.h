#pragma once

#include "github/gh_run_job.h"

#include <QColor>
#include <QDateTime>
#include <QString>
#include <QWidget>

#include <optional>

// One step of a job in a row 26 points high: its mark in its colour, its
// number, its name (dimmed when skipped) and, when it has one, its time at the
// end. Painted; the name is plain text. A screen reader hears it as a row
// of its job's steps. GUI thread only.
class StepRow final : public QWidget {
    Q_OBJECT
public:
    struct Face {
        QString mark;
        QColor markColour;
        qint64 number = 0;
        QString name;
        bool skipped = false;
        std::optional<QString> time;
        QString state; // where the step stands in GitHub's words, for a reader
        bool operator==(const Face&) const = default;
    };

    explicit StepRow(Face face, QWidget* parent = nullptr);

    // The face of `step`: its mark and colour, dimmed when skipped, and its
    // time up to its end or, while it runs, up to `now`.
    static Face faceOf(const GHRunJob::Step& step, const QDateTime& now);

    void setFace(const Face& face);
    const Face& face() const { return m_face; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void tellReaders();

    Face m_face;
};
