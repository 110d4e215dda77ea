#pragma once

#include <QList>
#include <QString>

#include <optional>

// The navigation enumerations of the main window. Each case has a text raw
// value equal to its name; making a value from text accepts exactly those
// texts (letter case matters) and gives nothing for anything else. Plain
// values, usable on any thread.

// The top-level sections, in the order the application lists them.
enum class AppSection { inbox, missions, code, changes, settings };

// The tabs of the inbox's list, over the shown repository's conversations and
// the waiting items everywhere, in display order. The app links name tabs by
// their raw values.
enum class ListTab { all, waiting, pulls, issues, closed };

// The panes of the missions screen.
enum class MissionsPane { missions, batches };

QString rawValue(AppSection section);
QString rawValue(ListTab tab);
QString rawValue(MissionsPane pane);

std::optional<AppSection> appSectionFromRaw(const QString& raw);
std::optional<ListTab> listTabFromRaw(const QString& raw);
std::optional<MissionsPane> missionsPaneFromRaw(const QString& raw);

QList<AppSection> allAppSections();
QList<ListTab> allListTabs();

// What menus and list headers show: "All Repositories" for `all`, otherwise
// the raw value with its first letter capitalised ("Waiting").
QString title(ListTab tab);
// What menus, the top bar and toasts call a section: its raw value with the
// first letter capitalised ("Inbox").
QString title(AppSection section);

inline size_t qHash(AppSection v, size_t seed = 0) { return ::qHash(int(v), seed); }
inline size_t qHash(ListTab v, size_t seed = 0) { return ::qHash(int(v), seed); }
inline size_t qHash(MissionsPane v, size_t seed = 0) { return ::qHash(int(v), seed); }
