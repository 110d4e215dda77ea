#pragma once

// The desktop search index of the application's items.

// Deletes every item the application put into the index. GUI thread.
void clearSpotlight();
