#pragma once

#include <QUrl>

// Opens a web address in the user's browser. Only http and https addresses are
// opened: an address taken from outside text must not start another program.
namespace UrlOpener {
bool open(const QUrl& url);
}
