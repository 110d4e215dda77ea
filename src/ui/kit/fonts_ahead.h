#pragma once

// Loads the system's font database on a worker thread. The first text the
// GUI thread measures or draws waits for the load to end, so what the GUI
// thread does before that runs beside it. Call once, after the
// QGuiApplication is made; the load uses it, so the application object must
// not go before the global thread pool is done.
void loadFontsAhead();

// Starts a thread of the global thread pool for that load. A thread starting
// while the application object is made takes milliseconds to run its first
// task; started first, it is idle and takes the load at once. Call before the
// QGuiApplication is made.
void readyFontsWorker();
