#pragma once

class QLayout;

// Takes every item out of `layout` and deletes it with its widget, for views
// that rebuild their parts from state. GUI thread only.
void deleteLayoutItems(QLayout* layout);
