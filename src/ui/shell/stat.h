#pragma once

#include <QWidget>

// A header's label and value pair: "files 12", one line each.
class Stat : public QWidget {
    Q_OBJECT
public:
    Stat(const QString& label, const QString& value, QWidget* parent = nullptr);
};
