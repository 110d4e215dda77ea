#pragma once

#include <QMetaObject>
#include <QString>

#include <functional>

class QObject;

// The Changes screen's two wordings: git's words (and the git command behind
// a pane) while the user default `code.showCommands` is on, everyday words
// while it is off (the default). GUI thread.
bool plainWording();
// Calls `changed` whenever the default changes, while `context` lives.
QMetaObject::Connection followWording(QObject* context, std::function<void()> changed);
