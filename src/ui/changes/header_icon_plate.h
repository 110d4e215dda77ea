#pragma once

class QWidget;

// The faint rounded plate a pane header sets its icons on, 2 points in.
QWidget* headerIconPlate(QWidget* parent = nullptr);
