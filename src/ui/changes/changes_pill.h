#pragma once

#include <QString>

class PlainButton;
class QWidget;

// The button face of the Changes screen's cards: a 28-point pill, light with
// dark medium text for the primary action, an almost clear wash with muted
// text otherwise; the whole pill takes the click. A disabled pill fades.
PlainButton* changesPill(const QString& text, bool primary, QWidget* parent = nullptr);
