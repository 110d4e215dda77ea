#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <optional>

// One step of a job in a row 26 points high: its mark in its colour, its
// number, its name (dimmed when skipped) and, when it has one, its time at the
// end. The host works the mark and time out of the step's record. Painted;
// the name is plain text. GUI thread only.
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
        bool operator==(const Face&) const = default;
    };

    explicit StepRow(Face face, QWidget* parent = nullptr);

    void setFace(const Face& face);
    const Face& face() const { return m_face; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Face m_face;
};
