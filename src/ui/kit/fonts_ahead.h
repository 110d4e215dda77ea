#pragma once

// Loads the system's font database on a worker thread. The first text the
// GUI thread measures or draws waits for the load to end, so what the GUI
// thread does before that runs beside it. Call once, after the
// QGuiApplication is made; the load uses it, so the application object must
// not go before the global thread pool is done.
void loadFontsAhead();
