#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <utility>

// The footer of the settings list: its keys as chips with their words, the
// longest of three lists that fits the width, centred, under a rule.
// GUI thread only.
class SettingsKeyHints : public QWidget {
public:
    using Hint = std::pair<QString, QString>; // key text, word

    explicit SettingsKeyHints(QWidget* parent = nullptr);

    // The full, medium and short lists, in that order.
    static const QList<QList<Hint>>& lists();
    // The hints drawn at `width`: the first list that fits, else the short one.
    static QList<Hint> fitting(double width);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
