#pragma once

#include <QString>
#include <QStringList>

// Showcase mode: the application works on a chosen set of public repositories
// instead of the user's own, named in the environment variable
// QUILLMORE_SHOWCASE as full names ("owner/name") separated by commas. The
// mode is on for the whole run exactly when that list is not empty.

// The showcase repositories, read from the environment the first time anything
// asks and kept for the rest of the run. Any thread.
const QStringList& showcaseRepos();

// The list a QUILLMORE_SHOWCASE text names: the pieces between commas, trimmed
// of spaces and tabs (not line breaks), empty pieces dropped, in order.
QStringList parseShowcaseRepos(const QString& text);

// Opens a web address in the default browser when it is a valid URL whose
// scheme is "http" or "https" in any letter case; does nothing otherwise (mail
// links, files, the application's own schemes, text that is not a URL).
// GUI thread.
void openExternal(const QString& address);
// The same for a link found in someone's text, which may also be a mail
// link ("mailto", any letter case); nothing else opens.
void openLinkExternally(const QString& address);
