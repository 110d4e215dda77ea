#pragma once

// How GoogleTest prints Qt values in a failure: text as quoted text, bytes as
// quoted bytes, JSON as compact JSON. Every test file is compiled with this
// header first (tests/CMakeLists.txt), so every file prints a type the same
// way; a printer seen by some files only would give the program two
// different printers of one type. The functions live beside the Qt types in
// the global namespace, where GoogleTest looks for them.

#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QUrl>

#include <gtest/gtest-printers.h>

#include <ostream>
#include <string>

inline void PrintTo(const QByteArray& bytes, std::ostream* os)
{
    *os << ::testing::PrintToString(std::string(bytes.constData(), size_t(bytes.size())));
}

inline void PrintTo(const QString& text, std::ostream* os) { PrintTo(text.toUtf8(), os); }

inline void PrintTo(const QUrl& url, std::ostream* os) { PrintTo(url.toString(), os); }

inline void PrintTo(const QDateTime& time, std::ostream* os)
{
    *os << (time.isValid() ? time.toString(Qt::ISODateWithMs).toStdString() : std::string("(invalid time)"));
}

inline void PrintTo(const QJsonDocument& document, std::ostream* os)
{
    *os << document.toJson(QJsonDocument::Compact).toStdString();
}

inline void PrintTo(const QJsonObject& object, std::ostream* os) { PrintTo(QJsonDocument(object), os); }

inline void PrintTo(const QJsonArray& array, std::ostream* os) { PrintTo(QJsonDocument(array), os); }

inline void PrintTo(const QJsonValue& value, std::ostream* os)
{
    if (value.isUndefined()) {
        *os << "(undefined)";
        return;
    }
    // A lone value is printed as the one entry of an array, without the brackets.
    const QByteArray inArray = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    *os << inArray.mid(1, inArray.size() - 2).toStdString();
}
