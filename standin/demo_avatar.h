#pragma once

#include <QByteArray>
#include <QString>

// The demo's avatar of a login: a PNG of 5 by 5 cells, mirrored left to
// right, its pattern and colour taken from a hash of the login, so every
// person of the sample has a picture of their own. Pure.
QByteArray demoAvatarPng(const QString& login);
