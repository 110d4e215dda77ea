#pragma once

class QPainter;
class QRectF;

// The grained grey backdrop of the Changes screen's boxes: flat grey at
// `level` (0…1 on all three channels), grain at strength 0.08 over it while
// the grain setting is on, clipped to a rounded rectangle of `radius`.
void paintGrainedFill(QPainter& painter, const QRectF& rect, double level, double radius);
