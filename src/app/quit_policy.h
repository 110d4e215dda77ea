#pragma once

class Defaults;

// Whether closing the last main window quits the application. The tray icon
// keeps the application running while it is on; only a user who switched it
// off ("menuBarIcon" stored false) gets the quit. Nothing stored means the
// default, on, so the application stays. GUI thread (reads the settings).
bool quitsAfterLastWindowClosed(const Defaults& defaults);
