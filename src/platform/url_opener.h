#pragma once

#include <QUrl>

// Opens a web address in the user's browser. Only http and https addresses are
// opened: an address taken from outside text must not start another program.
// Mail links, which someone's text may hold too, go to the mail program only
// through openMail. False when refused or not opened.
namespace UrlOpener {
bool open(const QUrl& url);
// A "mailto" address with a recipient.
bool openMail(const QUrl& url);
}
