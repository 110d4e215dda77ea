#pragma once

class Inbox;
class Opener;
class QDateTime;

// The Inbox tab's count: the waiting conversations written by people, of
// every repository once those are loaded, else of the repository that shows.
int waitingCount(const Inbox& inbox, const Opener& opener, const QDateTime& now);
