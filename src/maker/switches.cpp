/*
 * Turns features off by a remote JSON file that maps switch keys to version rules and notes. The
 * constructor loads the copy kept in the settings, so stored rules count before the first
 * download. After start, an hourly loop and the application's activation both go through fetch,
 * and a usable reply goes on to apply, which updates members and settings together and then emits
 * changed. The queries compute their answers from those tables on each call, down to the banner
 * text, which stays hidden while the signature of what is off equals the dismissed one.
 */
#include "maker/switches.h"

#include "core/spawn.h"
#include "model/model_clock.h"
#include "platform/defaults.h"
#include "maker/app_version.h"
#include "maker/fresh_fetch.h"
#include "maker/notice_poll.h"
#include "maker/service_addresses.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

namespace {

const QString offKey = QStringLiteral("switches.off");
const QString notesKey = QStringLiteral("switches.notes");
const QString readKey = QStringLiteral("switches.read");
const QString dismissedKey = QStringLiteral("switches.dismissed");

// One hour between polls and ten minutes as the least gap before an activation reads again, both
// in milliseconds.
constexpr qint64 pollMs = 3'600'000;
constexpr qint64 activationGapMs = 600'000;

// This order decides the order of offFeatures, and through it the signature and the banner. A
// feature left out of the list would still answer isOff but would never reach the banner.
const QList<Feature> allFeatures{
    Feature::merge, Feature::conflicts, Feature::release, Feature::security, Feature::missions, Feature::autoReview};

// The members of `object` whose value is a text.
QMap<QString, QString> textMembers(const QJsonObject& object)
{
    QMap<QString, QString> texts;
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (it.value().isString())
            texts.insert(it.key(), it.value().toString());
    }
    return texts;
}

// A stored table: none unless every value is a text.
QMap<QString, QString> storedTable(const Defaults& defaults, const QString& key)
{
    const std::optional<QJsonObject> stored = defaults.object(key);
    if (!stored)
        return {};
    const QMap<QString, QString> texts = textMembers(*stored);
    // textMembers drops values that aren't texts, so a smaller count means the stored table was
    // damaged. {"a":"*","b":1} gives one text for two members, and the whole table is ignored.
    return texts.size() == stored->size() ? texts : QMap<QString, QString>{};
}

QJsonObject jsonOf(const QMap<QString, QString>& table)
{
    QJsonObject object;
    for (auto it = table.begin(); it != table.end(); ++it)
        object.insert(it.key(), it.value());
    return object;
}

// Whether the condition `op` holds between the app version and the rule's.
bool holds(const QString& op, const ParsedVersion& app, const ParsedVersion& rule)
{
    // Both answers come from isNewer, so two versions of which neither is newer count as equal.
    const bool less = isNewer(rule, app);
    const bool greater = isNewer(app, rule);
    if (op == QLatin1String("<="))
        return !greater;
    if (op == QLatin1String(">="))
        return !less;
    if (op == QLatin1String("<"))
        return less;
    if (op == QLatin1String(">"))
        return greater;
    // Reached for "=" and for a bare version, whose operator is empty.
    return !less && !greater;
}

// "Merging", "Merging and running missions", "A, b and c".
QString namesOf(const QList<Feature>& features)
{
    // The list must not be empty, because takeLast below needs an element. Three features come out
    // as "A, b and c": the last is taken off, the rest joined with commas.
    QStringList names;
    for (const Feature feature : features)
        names.append(names.isEmpty() ? title(feature) : title(feature).toLower());
    if (names.size() == 1)
        return names.first();
    const QString last = names.takeLast();
    return names.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

}

bool versionMatches(const QString& version, const QString& rule)
{
    const QStringList pieces = rule.toLower().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // The wildcard counts only when it stands alone. In "all <2" the piece "all" reaches the loop,
    // doesn't start with a digit and makes the whole rule match nothing.
    if (pieces.size() == 1 && (pieces.first() == QLatin1String("all") || pieces.first() == QLatin1String("*")))
        return true;
    if (pieces.isEmpty())
        return false;
    const ParsedVersion app = parseVersion(version);
    // The conditions are joined by "and", so one that fails or is malformed ends the search. For
    // version 1.3, ">=1.1 <1.4.2" passes both rounds; for 1.0 it stops at the first.
    for (const QString& piece : pieces) {
        QString op;
        // The two-character operators must come first. Otherwise "<=1.4" would be taken as "<"
        // with the version "=1.4", which doesn't start with a digit, and the rule would match
        // nothing.
        for (const char* candidate : {"<=", ">=", "<", ">", "="}) {
            if (piece.startsWith(QLatin1String(candidate))) {
                op = QLatin1String(candidate);
                break;
            }
        }
        // Without an operator the size is 0, so the whole piece is the version.
        const QString ruleVersion = piece.mid(op.size());
        if (ruleVersion.isEmpty() || !ruleVersion.front().isNumber())
            return false;
        if (!holds(op, app, parseVersion(ruleVersion)))
            return false;
    }
    return true;
}

std::optional<QUrl> Switches::defaultAddress()
{
    // Relative resolution replaces whatever follows the last slash of the root's path: "/a/" gives
    // "/a/flags.json", but "/a" gives "/flags.json".
    const std::optional<QUrl> root = serviceRoot();
    return root ? std::optional(root->resolved(QUrl(QStringLiteral("flags.json")))) : std::nullopt;
}

Switches::Switches(Defaults& defaults, ModelClock& clock, Source source, QObject* parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_clock(clock)
    , m_source(std::move(source))
{
    // Returning before the stored tables are loaded keeps rules left in the settings by an earlier
    // run from turning anything off here.
    if (!m_source.address) {
        m_hasRead = true;
        return;
    }
    m_off = storedTable(defaults, offKey);
    m_notes = storedTable(defaults, notesKey);
    m_dismissed = defaults.string(dismissedKey).value_or(QString());
    m_hasRead = defaults.boolValue(readKey);
}

bool Switches::hasRead() const { return m_hasRead; }

bool Switches::isKeyOff(const QString& key) const
{
    // The rule is tested against the running version on each call, so a stored "<1.4" stops
    // applying once the application is at 1.4, without a new download.
    const auto rule = m_off.constFind(key);
    return rule != m_off.constEnd() && versionMatches(appVersion(), *rule);
}

std::optional<QString> Switches::note(const QString& key) const
{
    const auto found = m_notes.constFind(key);
    return found != m_notes.constEnd() ? std::optional(*found) : std::nullopt;
}

QList<Feature> Switches::offFeatures() const
{
    QList<Feature> features;
    for (const Feature feature : allFeatures) {
        if (isOff(feature))
            features.append(feature);
    }
    return features;
}

QString Switches::signature() const
{
    // Rule and note are part of each entry, so a changed note or version range brings a dismissed
    // banner back even when the same features are off.
    QStringList entries;
    for (const Feature feature : offFeatures()) {
        const QString key = switchKey(feature);
        entries.append(key + QLatin1Char('=') + m_off.value(key) + QLatin1Char('|') + m_notes.value(key));
    }
    return entries.join(QLatin1Char(','));
}

std::optional<QString> Switches::bannerText() const
{
    const QList<Feature> features = offFeatures();
    if (features.isEmpty() || signature() == m_dismissed)
        return std::nullopt;
    // Features with a note of their own speak first, in declared order; the others share one
    // generated sentence at the end.
    QStringList parts;
    QList<Feature> plain;
    for (const Feature feature : features) {
        if (const std::optional<QString> text = note(switchKey(feature)))
            parts.append(*text);
        else
            plain.append(feature);
    }
    if (!plain.isEmpty()) {
        const bool one = plain.size() == 1;
        QString sentence = namesOf(plain) + (one ? QStringLiteral(" is") : QStringLiteral(" are"))
            + QStringLiteral(" turned off for now while we fix a problem.");
        // Missions and drafted reviews have no counterpart on GitHub's website.
        if (!plain.contains(Feature::missions) && !plain.contains(Feature::autoReview))
            sentence += QStringLiteral(" You can still do ") + (one ? QStringLiteral("it") : QStringLiteral("them"))
                + QStringLiteral(" on GitHub.");
        parts.append(sentence);
    }
    return parts.join(QLatin1Char(' '));
}

void Switches::dismiss()
{
    if (dismissNotice(m_defaults, dismissedKey, m_dismissed, signature()))
        Q_EMIT changed();
}

void Switches::start()
{
    // Without the maker's service there is nothing to read, ever.
    if (m_started || !m_source.address)
        return;
    // Set before the loop begins, so a second call can't start another one.
    m_started = true;
    startNoticePoll(this, poll(), QStringLiteral("reading the feature switches"), [this] { activated(); });
}

void Switches::activated()
{
    // The gap counts from the start of the last read, whether it succeeded or not and whoever
    // began it. After a read at 12:00, an activation at 12:09 is skipped and one at 12:10 reads
    // again.
    if (m_lastFetch && m_lastFetch->msecsTo(m_clock.now()) < activationGapMs)
        return;
    spawn(fetch(), this, QStringLiteral("reading the feature switches"));
}

QCoro::Task<> Switches::poll()
{
    // The object may be destroyed while fetch waits, so the pointer is tested before a member is
    // used again. The hour's sleep begins only when the read has ended.
    QPointer<Switches> self(this);
    for (;;) {
        co_await fetch();
        if (!self)
            co_return;
        co_await m_clock.sleep(pollMs, this);
    }
}

QCoro::Task<> Switches::fetch()
{
    if (!m_source.address)
        co_return;
    // Recorded before the wait, so an activation during a slow download sees a recent read and
    // doesn't start a second.
    m_lastFetch = m_clock.now();
    QPointer<Switches> self(this);
    const std::optional<QByteArray> body = co_await fetchFresh(*m_source.address, m_source.timeoutMs);
    // Without a body the tables stay as they were, and the next poll or a later activation tries
    // again.
    if (self && body)
        apply(*body);
}

void Switches::apply(const QByteArray& body)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    const QJsonValue offValue = document.object().value(QStringLiteral("off"));
    // "off" must be present as an object, even an empty one, or the reply is ignored as a whole.
    // Otherwise an unrelated JSON answer would clear the switches.
    if (!document.isObject() || !offValue.isObject())
        return;
    const QMap<QString, QString> off = textMembers(offValue.toObject());
    // Missing notes, or notes that are no object, read as an empty table and so clear the earlier
    // ones. Single members that aren't texts are dropped and the rest kept.
    const QMap<QString, QString> notes = textMembers(document.object().value(QStringLiteral("notes")).toObject());
    bool changes = false;
    // Comparing first spares a settings write and a signal when an hourly read brings nothing new.
    if (off != m_off) {
        m_off = off;
        m_defaults.set(offKey, jsonOf(off));
        changes = true;
    }
    if (notes != m_notes) {
        m_notes = notes;
        m_defaults.set(notesKey, jsonOf(notes));
        changes = true;
    }
    // The first usable reply counts as a change even when both tables are empty, because hasRead
    // turns true with it.
    if (!m_hasRead) {
        m_hasRead = true;
        m_defaults.set(readKey, true);
        changes = true;
    }
    // A dismissal holds for one problem: once nothing is off, the next one shows.
    if (!m_dismissed.isEmpty() && offFeatures().isEmpty()) {
        // offFeatures already works on the tables assigned above, so this step has to come after
        // them.
        m_dismissed.clear();
        m_defaults.remove(dismissedKey);
        changes = true;
    }
    // One signal for the whole reply, sent last, so receivers see tables, read flag and dismissal
    // that belong together.
    if (changes)
        Q_EMIT changed();
}
