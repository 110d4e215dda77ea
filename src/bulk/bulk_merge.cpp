/*
 * Passes the new list to assignProperty, with itemsChanged as its signal.
 */
#include "bulk/bulk_merge.h"

#include "core/property.h"

void BulkMerge::setItems(const std::optional<QList<Conversation>>& value)
{
    assignProperty(this, m_items, value, &BulkMerge::itemsChanged);
}
