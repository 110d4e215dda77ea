#pragma once

class QPlainTextEdit;
class QWidget;

// Makes `field` a typing field of the dark panels: fixed-pitch text at the
// nominal `fontSize` in the text colour, the placeholder faint, no frame and
// no background of its own, no margin around its lines, never a horizontal
// bar and the kit's thin vertical one, Tab moving on, as wide as it may be at
// the height its owner sets. GUI thread.
void makeBareTextField(QPlainTextEdit& field, double fontSize);

// The colours of a text field on the dark panels: no background of its own,
// the text in the text colour, the placeholder faint. GUI thread.
void setBareTextColours(QWidget& field);

// Keeps `field` as high as its text's lines at its width, from one line to
// `maxLines`, scrolling with the thin bar beyond; `slack` points are added
// for the caret's overhang. GUI thread.
void growWithLines(QPlainTextEdit& field, int maxLines, int slack = 2);
