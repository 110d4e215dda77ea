/*
 * Turns batches into JSON and back, and settles the phases a quit cut short. Reading is strict: a
 * Reader takes the keys of one object and remembers whether any of them was wrong, and its owner
 * asks ok() once before using the values. A failure travels upwards, from item to batch to the
 * whole list, so a caller gets everything or nothing. Only an unknown phase name is let through,
 * as a failed item. The keys written by toJson and itemJson must stay in step with those read by
 * fromJson and itemFromJson.
 */
#include "batches/batch_record.h"

#include "github/iso_date.h"

namespace {

QJsonObject itemJson(const Batch::Item& item)
{
    QJsonObject object{
        {QStringLiteral("repo"), item.repo},
        {QStringLiteral("number"), item.number},
        {QStringLiteral("title"), item.title},
        {QStringLiteral("url"), item.url},
        {QStringLiteral("author"), item.author},
        {QStringLiteral("phase"), rawValue(item.phase)},
        {QStringLiteral("touchesWorkflows"), item.touchesWorkflows},
    };
    // Optional members are written only when set, and the Reader's optional methods turn a key
    // left out back into an empty optional.
    if (item.mission)
        object.insert(QStringLiteral("mission"), item.mission->toString(QUuid::WithoutBraces).toUpper());
    if (item.note)
        object.insert(QStringLiteral("note"), *item.note);
    if (item.phaseAt)
        object.insert(QStringLiteral("phaseAt"), IsoDate::format(*item.phaseAt));
    if (item.picked)
        object.insert(QStringLiteral("picked"), *item.picked);
    return object;
}

// Reads keys of one object; any required key missing or mistyped, or a date
// in another form, marks the reading failed.
class Reader {
public:
    // Starts out as ok; the reading methods can only clear that, never set it again.
    explicit Reader(const QJsonObject& object)
        : m_object(object)
    {
    }
    bool ok() const { return m_ok; }

    QString text(const char* key)
    {
        const QJsonValue value = m_object.value(QLatin1String(key));
        // Once false, m_ok stays false whatever is read next. The value returned for a bad key is
        // just a placeholder, to be thrown away when ok() is false.
        m_ok = m_ok && value.isString();
        return value.toString();
    }
    std::optional<QString> optionalText(const char* key)
    {
        const QJsonValue value = m_object.value(QLatin1String(key));
        // A missing key and an explicit null both count as absent and are no failure. A value of
        // another type is one.
        if (value.isUndefined() || value.isNull())
            return std::nullopt;
        m_ok = m_ok && value.isString();
        return value.toString();
    }
    qint64 integer(const char* key)
    {
        const QJsonValue value = m_object.value(QLatin1String(key));
        const double number = value.toDouble();
        // JSON numbers are doubles, so a whole number is recognised by surviving the round trip:
        // 3.0 gives 3 and passes, while 3.5 gives 3, differs and fails. A missing key reads as 0
        // but fails isDouble().
        m_ok = m_ok && value.isDouble() && number == double(qint64(number));
        return qint64(number);
    }
    bool boolean(const char* key)
    {
        const QJsonValue value = m_object.value(QLatin1String(key));
        m_ok = m_ok && value.isBool();
        return value.toBool();
    }
    std::optional<bool> optionalBoolean(const char* key)
    {
        const QJsonValue value = m_object.value(QLatin1String(key));
        if (value.isUndefined() || value.isNull())
            return std::nullopt;
        m_ok = m_ok && value.isBool();
        return value.toBool();
    }
    QDateTime date(const char* key)
    {
        // A missing or mistyped key has already failed in text(); the parse adds the check of the
        // form.
        const std::optional<QDateTime> date = IsoDate::parse(text(key));
        m_ok = m_ok && date.has_value();
        return date.value_or(QDateTime());
    }
    std::optional<QDateTime> optionalDate(const char* key)
    {
        const std::optional<QString> value = optionalText(key);
        if (!value)
            return std::nullopt;
        const std::optional<QDateTime> date = IsoDate::parse(*value);
        m_ok = m_ok && date.has_value();
        return date;
    }
    std::optional<QUuid> optionalUuid(const char* key)
    {
        const std::optional<QString> value = optionalText(key);
        if (!value)
            return std::nullopt;
        const QUuid uuid(*value);
        // QUuid gives a null id for text it can't parse, so malformed text and a stored null id
        // both fail.
        m_ok = m_ok && !uuid.isNull();
        return uuid;
    }
    QUuid uuid(const char* key)
    {
        const QUuid uuid(text(key));
        m_ok = m_ok && !uuid.isNull();
        return uuid;
    }
    QJsonArray array(const char* key)
    {
        const QJsonValue value = m_object.value(QLatin1String(key));
        m_ok = m_ok && value.isArray();
        return value.toArray();
    }

private:
    QJsonObject m_object;
    bool m_ok = true;
};

std::optional<Batch::Item> itemFromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    Reader r(value.toObject());
    Batch::Item item;
    item.repo = r.text("repo");
    item.number = r.integer("number");
    item.title = r.text("title");
    item.url = r.text("url");
    item.author = r.text("author");
    item.mission = r.optionalUuid("mission");
    // Held as text until the other keys have passed, because an unknown name is no reason to
    // reject the item.
    const QString phase = r.text("phase");
    item.note = r.optionalText("note");
    item.phaseAt = r.optionalDate("phaseAt");
    item.touchesWorkflows = r.boolean("touchesWorkflows");
    item.picked = r.optionalBoolean("picked");
    if (!r.ok())
        return std::nullopt;
    if (const std::optional<Batch::Phase> known = batchPhaseFromRaw(phase)) {
        item.phase = *known;
    } else {
        // Replaces any stored note. With mergeFailed the item counts as at rest, so the scheduler
        // doesn't start it.
        item.phase = Batch::Phase::mergeFailed;
        item.note = QStringLiteral("its stored state \"") + phase + QStringLiteral("\" is unknown");
    }
    return item;
}

}

QJsonObject BatchRecord::toJson(const Batch::Setup& batch)
{
    QJsonArray items;
    for (const Batch::Item& item : batch.items)
        items.append(itemJson(item));
    QJsonObject object{
        {QStringLiteral("id"), batch.id.toString(QUuid::WithoutBraces).toUpper()},
        {QStringLiteral("ask"), batch.ask},
        {QStringLiteral("query"), batch.query},
        {QStringLiteral("agent"), batch.agentID},
        {QStringLiteral("atOnce"), batch.atOnce},
        {QStringLiteral("createdAt"), IsoDate::format(batch.createdAt)},
        {QStringLiteral("items"), items},
        {QStringLiteral("stopped"), batch.stopped},
    };
    // Left out when the batch has no model of its own; startItem then picks one for each item's
    // repository.
    if (batch.model)
        object.insert(QStringLiteral("model"), *batch.model);
    return object;
}

QJsonArray BatchRecord::toJson(const QList<Batch::Setup>& batches)
{
    QJsonArray array;
    for (const Batch::Setup& batch : batches)
        array.append(toJson(batch));
    return array;
}

std::optional<Batch::Setup> BatchRecord::fromJson(const QJsonObject& object)
{
    Reader r(object);
    Batch::Setup batch;
    batch.id = r.uuid("id");
    batch.ask = r.text("ask");
    batch.query = r.text("query");
    batch.agentID = r.text("agent");
    batch.model = r.optionalText("model");
    batch.atOnce = int(r.integer("atOnce"));
    batch.createdAt = r.date("createdAt");
    const QJsonArray items = r.array("items");
    batch.stopped = r.boolean("stopped");
    // Checked before the items are read, so a broken batch is dropped without looking at them.
    if (!r.ok())
        return std::nullopt;
    // Order is kept, and it matters: step() hands out free slots from the front of the list. One
    // unreadable item rejects the whole batch.
    for (const QJsonValue& value : items) {
        std::optional<Batch::Item> item = itemFromJson(value);
        if (!item)
            return std::nullopt;
        batch.items.append(*item);
    }
    return batch;
}

std::optional<QList<Batch::Setup>> BatchRecord::fromJson(const QJsonArray& array)
{
    QList<Batch::Setup> batches;
    for (const QJsonValue& value : array) {
        // An element that isn't an object is treated like a batch that can't be read, and either
        // one rejects the list.
        std::optional<Batch::Setup> batch = value.isObject() ? fromJson(value.toObject()) : std::nullopt;
        if (!batch)
            return std::nullopt;
        batches.append(*batch);
    }
    return batches;
}

Batch::Setup BatchRecord::repaired(Batch::Setup batch)
{
    for (Batch::Item& item : batch.items) {
        // No coroutine outlives a quit, so an item left in starting would hold its slot for good.
        // With none it is queued again, or follows its mission if it has one.
        if (item.phase == Batch::Phase::starting) {
            item.phase = Batch::Phase::none;
        } else if (item.phase == Batch::Phase::pushing || item.phase == Batch::Phase::merging) {
            item.phase = Batch::Phase::mergeFailed;
            item.note = QStringLiteral("Quillmore was closed while it ran");
        }
    }
    return batch;
}
