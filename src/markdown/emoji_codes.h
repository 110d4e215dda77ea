#pragma once

#include "github/github.h"

#include <QMap>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

// GitHub's emoji short codes (":tada:") and the characters they stand for,
// loaded once per run from the API's "emojis" list. The map starts empty and
// is filled at most once; until then codes show as typed.
//
// One shared instance for the run. GUI thread only: load() runs there and
// only its request waits off it.
class EmojiCodes final : public QObject {
    Q_OBJECT
public:
    static EmojiCodes& shared();

    // Code (without colons) to the emoji's characters.
    const QMap<QString, QString>& map() const { return m_map; }
    // A load is under way.
    bool loading() const { return m_loading; }

    // Does nothing while the map is filled or a load runs; otherwise GETs
    // "emojis" and keeps the entries whose picture address names Unicode code
    // points. A failure (request or reply) leaves the map empty for the next
    // start-up to try again. Never throws.
    QCoro::Task<> load(GitHub gh);

    // GitHub's reply (code to picture address) as code to characters: the
    // code points of "/unicode/<hex>[-<hex>...].png" in the address, in
    // order; pieces that are no Unicode scalar value are skipped, and an
    // address without any is dropped. Pure.
    static QMap<QString, QString> characters(const QMap<QString, QString>& reply);
    // The text with every ":code:" that `map` knows replaced by its
    // characters, outside code spans only (the pieces between backticks are
    // left as typed, and so is everything after an unpaired backtick). Pure.
    static QString replace(const QString& text, const QMap<QString, QString>& map);

Q_SIGNALS:
    // Emitted when the map changes (only from empty to filled).
    void mapChanged();

private:
    EmojiCodes() = default;

    QMap<QString, QString> m_map;
    bool m_loading = false;
};
