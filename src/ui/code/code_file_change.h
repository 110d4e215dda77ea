#pragma once

#include "github/diff_line.h"

#include <QList>
#include <QString>
#include <QWidget>

// The change an agent made to one file, small: only the added and removed
// lines of that file, from every section of the diff that names it, each on
// one line with its "+" or "−" and a green or red wash, in a rounded box.
// Shows nothing (and takes no room) when the file has no such line.
// GUI thread only.
class CodeFileChange final : public QWidget {
    Q_OBJECT
public:
    CodeFileChange(const QList<DiffLine>& diff, const QString& path, QWidget* parent = nullptr);

    void setDiff(const QList<DiffLine>& diff);
    const QList<DiffLine>& lines() const { return m_lines; }

    // The added and removed lines of the sections whose file is exactly
    // `path`, in order; hunk headers and context left out. Pure.
    static QList<DiffLine> linesFor(const QList<DiffLine>& diff, const QString& path);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_path;
    QList<DiffLine> m_lines;
};
